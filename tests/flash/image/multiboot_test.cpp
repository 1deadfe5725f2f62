#include "support/images/multiboot.h"

#include <gmock/gmock.h>

#include <random>

#include "adapter/word_sums.h"
#include "flash/image/card_types.h"
#include "flash/image/component_report.h"
#include "flash/image/image_validation.h"
#include "flash/image/table_checks.h"
#include "frame/clock.h"
#include "frame/format.h"
#include "frame/log.h"
#include "support/images/description.h"
#include "support/run.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using namespace zdm::region;
using enum Generation;
using testing::ElementsAre;

constexpr Generation kGenerations[] = {kGlennor, kR7n, kKesra, kPavon, kFenno, kZolt};

// Checks images as an update procedure does, for the first board that the generation's image
// serves.
class MultibootFile : public testing::Test {
 protected:
  void SetUp() override {
    CoreSetQuietMode(1);
    OSSAdoptQuietMode();
  }

  void Use(Generation generation) {
    image = Multiboot(generation);
    const Board board = image.lists[0].boards[0];
    adapter = {.ssvid = board.ssvid, .ssdid = board.ssdid, .fc_device_id = board.device};
    if (generation != kGlennor) adapter.chip_revision = generation == kR7n ? 0x58 : 2;
    versions = {};
    components = {};
  }

  int Header(ByteView file) const {
    constexpr decltype(&ValidateILTImageHeader) kChecks[] = {
        ValidateILTImageHeader,      ValidateILTImageHeader,      ValidateKesraILTImageHeader,
        ValidatePavonILTImageHeader, ValidateFennoILTImageHeader, ValidateZoltILTImageHeader};
    return kChecks[static_cast<int>(image.generation)](adapter.ssdid, adapter.ssvid, file,
                                                       adapter.chip_revision);
  }

  int Walk(ByteView file) {
    constexpr decltype(&ValidateImageComponents) kWalks[] = {
        ValidateImageComponents, ValidateR7NImageComponents, ValidateKesraImageComponents,
        ValidatePavonImageComponents, ValidateFennoImageComponents};
    if (image.generation == kZolt) return ValidateZoltImageComponents(file, 1, components, adapter);
    return kWalks[static_cast<int>(image.generation)](file, 1, versions, adapter);
  }

  int Header() const { return Header(image.Build()); }
  int Walk() { return Walk(image.Build()); }
  int Count() const { return std::ssize(image.components); }

  MultibootImage image;
  SubSystemInfo adapter;
  FlashImageVersionRecord versions{};
  FlashComponentsVersionRecord components;
};

TEST_F(MultibootFile, OfEveryGenerationIsAccepted) {
  for (const Generation generation : kGenerations) {
    Use(generation);
    EXPECT_EQ(Header(), 0) << static_cast<int>(generation);
    EXPECT_EQ(Walk(), Count()) << static_cast<int>(generation);
    EXPECT_EQ(HowManyImagesForCardType(image.Build(), 1), Count());
  }
}

TEST_F(MultibootFile, LeavesItsVersionsWhereTheHostReadsThem) {
  const struct {
    Generation generation;
    size_t at;
    Bytes expected;
  } cases[] = {
      {kGlennor, 2, {2, 10}},
      {kGlennor, 26, {3, 70}},
      {kGlennor, 34, {3, 72}},
      {kGlennor, 51, {5, 9, 1}},
      {kGlennor, 63, {1, 40, 3}},
      {kGlennor, 69, {2, 0, 1}},
      {kGlennor, 75, {2, 5, 10}},
      {kGlennor, 81, {1, 4, 2}},
      {kR7n, 14, {1, 42}},
      {kR7n, 22, {1, 40}},
      {kR7n, 87, {4, 0, 2}},
      {kR7n, 93, {4, 0, 1}},
      {kR7n, 99, {4, 0, 3}},
      {kR7n, 105, {4, 21, 1}},
      {kKesra, 42, {3, 61}},
      {kKesra, 116, {16, 20, 9, 7}},
      {kPavon, 108, {3, 14, 0xEA, 0x07}},
      {kPavon, 116, {0, 0}},
      {kFenno, 69, {2, 0, 14}},
      {kFenno, 87, {1, 0, 9}},
      {kFenno, 122, {1, 0, 5, 0}},
  };
  for (const auto& [generation, at, expected] : cases) {
    Use(generation);
    Walk();
    EXPECT_EQ(ByteView::OfRecord(versions).Clip(at, expected.size()).Copy(), expected) << at;
  }
}

TEST_F(MultibootFile, OfZoltKeepsTheExpansionApartFromTheBootCode) {
  Use(kZolt);
  image.table_version = 4;
  Walk();
  EXPECT_THAT(components.boot_code.efi, ElementsAre(3, 72, 0));
  EXPECT_THAT(components.expansion.efi, ElementsAre(4, 22, 0));
  EXPECT_THAT(components.ffv, ElementsAre(16, 20, 7, 9));
  EXPECT_THAT(components.signature, ElementsAre(1, 2, 3));
  EXPECT_EQ(components.activation_level, 255);
}

TEST_F(MultibootFile, IsRefusedForItsDamagedComponent) {
  constexpr size_t kLocator = 3 * kRomImageSize;
  const struct {
    Generation generation;
    uint32_t region;
    size_t at;
    int result;  // 0: the damage goes unnoticed
  } cases[] = {
      {kGlennor, kRiscFirmware, 18, -9},
      {kGlennor, kRiscFirmware, 35, -9},
      {kGlennor, kBootCode, kLocator, -8},
      {kGlennor, kNicBootCode, 0, -5},
      {kGlennor, kNicMpiFirmware, 19, -6},
      {kGlennor, kMpiConfig, 1279, -6},
      {kGlennor, kMpiConfig, 1280, 0},
      {kGlennor, kEdcFirmware, 0, -7},
      {kR7n, kIscsiBootCode, kLocator, -8},
      {kR7n, kBootLoader, 131040, -10},
      {kR7n, kPegTune, 131040, -11},
      {kR7n, kCrbInit, 16352, -12},
      {kR7n, kCrbInit, 100, 0},
      {kR7n, kNicFirmware, 100, -13},
      {kR7n, kR7nB0Firmware, 0, 0},
      {kKesra, kBootCode, 0, -5},
      {kKesra, kFcoeFirmware, 35, -9},
      {kKesra, kNicFirmware, 15, -13},
      {kPavon, kFcoeBootCode, 0, -8},
      {kPavon, kPegTune, 131040, -11},
      {kFenno, kBootCode, 0, -8},
      {kFenno, kSignature, 100, 0},
      {kZolt, kSignature, 100, -36},
      {kZolt, kSignature, 15, -36},
      {kZolt, kSignature, 388, 0},
      {kZolt, kBootCodeExpansion, 0, -8},
      {kZolt, kRiscFirmware, 35, -9},
  };
  for (const auto& [generation, region, at, result] : cases) {
    Use(generation);
    image.Contents(region)[at] ^= 1;
    EXPECT_EQ(Walk(), result == 0 ? Count() : result) << "region " << region << " byte " << at;
  }
}

TEST_F(MultibootFile, IsRefusedForAComponentTooShortToRead) {
  const struct {
    Generation generation;
    uint32_t region;
    size_t size;
    int result;
  } cases[] = {
      {kGlennor, kBootCode, 3 * kRomImageSize + 15, -8},
      {kKesra, kCrbInit, 31, -12},
      {kFenno, kMpiFirmware, 119, -8},
      {kFenno, kPepSoftRom, 79, -33},
      {kZolt, kPepSoftRom, 79, -31},
      {kZolt, kMpiFirmware, 0, -37},
      {kZolt, kFirmwarePreload, 7, -38},
      {kZolt, kFcBoardConfig, 7, -39},
      {kZolt, kPepBoardConfig, 7, -40},
      {kZolt, kMpiSoftRom, 7, -41},
      {kZolt, kPcieSerdes, 7, -42},
  };
  for (const auto& [generation, region, size, result] : cases) {
    Use(generation);
    image.Contents(region).resize(size);
    EXPECT_EQ(Walk(), result) << region;
  }
}

TEST_F(MultibootFile, SkipsComponentsForOtherAdapters) {
  Use(kZolt);
  image.Contents(kBootCode).clear();
  image.Contents(kPepFirmware).clear();
  image[kBootCode].card_types = 0x8002;
  image[kPepFirmware].chip_revision = 7;
  image[kRiscFirmware].card_types = 3;
  const Bytes file = image.Build();
  EXPECT_EQ(Walk(), Count() - 2);
  EXPECT_EQ(HowManyImagesForCardTypeGeneric(file, 1, adapter.chip_revision), Count() - 2);
  EXPECT_EQ(HowManyImagesForCardType(file, kNoCardType), Count() - 2);
  EXPECT_EQ(ValidateGenericImageComponents(file, components, adapter), -8);
}

TEST_F(MultibootFile, HeaderMustBeKnownAndListTheAdapter) {
  const struct {
    void (*change)(MultibootImage&);
    int result;
  } cases[] = {
      {[](MultibootImage& file) { file.signature = "XFIM"; }, 0},
      {[](MultibootImage& file) { file.signature = "xilt"; }, 450},
      {[](MultibootImage& file) { file.table_version = 6; }, 506},
      {[](MultibootImage& file) { file[kTrunkingPepFirmwareSecondary]; }, 505},
      {[](MultibootImage& file) { file.lists.pop_back(); }, 0},
      {[](MultibootImage& file) { file.lists[0].boards.clear(); }, 451},
      {[](MultibootImage& file) { file.lists[1].boards.clear(); }, 451},
      {[](MultibootImage& file) {
         file.Serve({{0x8021, 0xFFFF, 0xFFFF}});
       },
       0},
      {[](MultibootImage& file) {
         file.Serve({{0x2281, 0xFFFF, 0xFFFF}});
       },
       451},
  };
  for (const auto& row : cases) {
    Use(kZolt);
    row.change(image);
    EXPECT_EQ(Header(), row.result) << "case " << &row - cases;
  }
  Use(kGlennor);
  image.table_version = 6;
  EXPECT_EQ(Header(), 0);
}

// A header that is cut short reads as zeros, which is no version at all; the header checks
// refuse such a file before they ask.
TEST_F(MultibootFile, CutWithinItsHeaderHasNoVersion) {
  Use(kZolt);
  const Bytes file = image.Build();
  EXPECT_TRUE(ILT_Header_IsTableVersionMatched(file, UINT16_MAX));
  const ByteView cut = ByteView(file).Clip(0, kIltHeaderSize - 1);
  EXPECT_FALSE(ILT_Header_IsTableVersionMatched(cut, UINT16_MAX));
  EXPECT_EQ(Header(cut), 451);
}

TEST_F(MultibootFile, TableMustLieInsideTheFile) {
  Use(kZolt);
  const Bytes good = image.Build();
  const size_t lists = ILT_CardType_Header_GetCardListHeader(good);
  for (const auto& [at, value] : {std::pair<size_t, uint16_t>{6, 0xFFFF},
                                  {10, 0},
                                  {10, 0xFFFF},
                                  {lists, 0xFFFF},
                                  {lists + 10, 0xFFFF}}) {
    Bytes file = good;
    ByteWriter(file).PutU16(at, value);
    EXPECT_EQ(Header(file), 451) << at;
  }
}

TEST_F(MultibootFile, NeedsOneFittingVariantOfEachRegion) {
  Use(kR7n);
  image[kCrbInit].chip_revision = 0x54;
  EXPECT_EQ(Header(), 505);
  image.components.push_back({.region = kCrbInit});
  EXPECT_EQ(Header(), 0);
}

TEST_F(MultibootFile, ChipRevisionRulesDependOnTheRegion) {
  const struct {
    uint16_t region, entry, adapter;
    int result;
  } cases[] = {
      {0x07, 9, 2, 0},         {0x70, 0x54, 0, -12},   {0x70, 0x54, 0x58, -3},  {0x74, 0, 0x54, 0},
      {0x74, 0, 0x58, -13},    {0x74, 0x58, 0x58, -3}, {0x74, 0x53, 0x54, -13}, {0x97, 0, 0x56, 0},
      {0x97, 0x57, 0x57, -13}, {0x97, 0x58, 0x59, -3}, {0xA3, 1, 1, -16},       {0xB1, 1, 1, -15},
      {0x81, 0, 1, -3},        {0x112, 5, 1, 0},       {0x113, 0, 1, -3},
  };
  for (const auto& [region, entry, revision, result] : cases) {
    EXPECT_EQ(ValidateImageChipRevision({.region = region, .chip_revision = entry}, revision),
              result)
        << region << " " << entry << " " << revision;
  }
}

TEST_F(MultibootFile, MayHaveMoreEntriesAndBoardsThanAByteCounts) {
  Use(kZolt);
  image.components.insert(image.components.begin(), 300, {.region = 0x300});
  image.lists.insert(image.lists.begin(), 300, {.card_type = 2});
  auto& boards = image.lists.back().boards;
  boards.insert(boards.begin(), 300, {0x2281, 0x9999});
  EXPECT_EQ(Header(), 0);
  EXPECT_EQ(ILT_KesraCardTypeList_GetMyCardTypeFromCardList(image.Build(), 0x02E2, 0x1077), 1);
  EXPECT_EQ(Walk(), Count());
}

TEST_F(MultibootFile, IsRefusedWhereverItIsCutOff) {
  for (const Generation generation : kGenerations) {
    Use(generation);
    const Bytes file = image.Build();
    for (size_t size = 0; size < file.size(); size += 1 + size / 8) {
      const Bytes cut = ByteView(file).Clip(0, size).Copy();
      EXPECT_TRUE(Header(cut) != 0 || Walk(cut) < 0) << size;
    }
  }
}

// The sanitizers are the judges here.
TEST_F(MultibootFile, WithARandomTableIsNeverReadOutOfBounds) {
  std::mt19937 random(1);
  for (const Generation generation : kGenerations) {
    Use(generation);
    const Bytes good = image.Build();
    for (int round = 0; round < 100; ++round) {
      Bytes file = good;
      for (int i = 0; i < 8; ++i) file[4 + random() % ILT_Header_GetTableLength(good)] = random();
      Header(file);
      EXPECT_LE(Walk(file), ILT_Header_GetNumOfRegionEntries(file));
    }
  }
}

TEST_F(MultibootFile, ComponentMustFitItsFlashRegion) {
  const Bytes file = BuildImage("r7n");
  EXPECT_EQ(ValidateILTRegionLen(file, kCrbInit, 0x4000), 0);
  EXPECT_EQ(ValidateILTRegionLen(file, kCrbInit, 0x3FFF), -4);
  EXPECT_EQ(ValidateILTRegionLen(file, kPepFirmware, 0), 0);
}

TEST_F(MultibootFile, TableIsCopiedWithATimeStamp) {
  Bytes file = BuildImage("fenno");
  const size_t length = ILT_Header_GetTableLength(file);
  Bytes copy(length);
  const std::string before = LocalTimeText("%Y-%m-%d %H:%M");
  ASSERT_TRUE(UdpateTimeStamp(copy, file));
  const ByteView stamp = ByteView(copy).Clip(ILT_Region_GetTimeStampEntry(copy).value());
  EXPECT_THAT(Format("%d-%02d-%02d %02d:%02d", *stamp.U16(6), *stamp.U8(8), *stamp.U8(9),
                     *stamp.U8(10), *stamp.U8(11)),
              testing::AnyOf(before, LocalTimeText("%Y-%m-%d %H:%M")));
  EXPECT_EQ(stamp.U8(13), 20);
  EXPECT_EQ(CalculateChksum(copy, length / 2), 0);

  EXPECT_FALSE(UdpateTimeStamp(ByteWriter(copy).Clip(1), file));
  ByteWriter(file).PutU16(6, 64);
  EXPECT_FALSE(UdpateTimeStamp(copy, file));
}

TEST_F(MultibootFile, ReportShowsEachComponentsVersion) {
  Use(kZolt);
  image.Contents(kPcieSerdes).clear();
  image[kSignature].card_types = 0x8001;
  const Bytes file = image.Build();
  const struct {
    const char* lines;
    int result = 0;
  } expected[] = {
      {""},
      {"BIOS version: 3.70.0\nFCode version: 3.71.0\nEFI version: 3.72.0\n"},
      {"BIOS Exp. version: 4.20.0\nFCode Exp. version: 4.21.0\nEFI Exp. version: 4.22.0\n"},
      {"PEP SoftROM version: 03.00.09.01\n"},
      {"PEP Firmware version: 03.01.14.02\n"},
      {"FEP Board Config version: 03.02.10\n"},
      {"Fw Preload Area version: 04.01.0b\n"},
      {"MPI SoftROM version: 03.00.05.00\n"},
      {"MPI Fw version: 03.03.20.00\n"},
      {"PCIe Serdes version: 00.00.00\n", -42},
      {"FC SoftROM version: 00.00.00\n"},
      {"FC Board Config version: 09.02.0c\n"},
      {"Firmware version: 9.14.1\n"},
  };
  const auto entries = ILTComponentEntries(file);
  ASSERT_EQ(entries.size(), std::size(expected));
  for (size_t i = 0; i < entries.size(); ++i) {
    const Outcome shown = Capture(
        [&] { return GetFlashImageComponentVersion(entries[i], file, components, adapter); });
    EXPECT_EQ(shown.out, Format("\nRegion Type=0x%X\nRegion VerLen=0x3\nSwapModeCardType=0x%s\n%s",
                                entries[i].region, i == 0 ? "8001" : "0000", expected[i].lines));
    EXPECT_EQ(shown.result, expected[i].result);
  }
}

}  // namespace
}  // namespace kavu::test
