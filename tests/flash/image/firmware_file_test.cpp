#include <gmock/gmock.h>

#include "flash/image/component_versions.h"
#include "flash/image/firmware_components.h"
#include "flash/image/firmware_image.h"
#include "flash/image/flash_layout_table.h"
#include "flash/image/nic_components.h"
#include "support/images/components.h"
#include "support/images/description.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;

TEST(FirmwareFile, NeedsTheMarkerOfAListedChip) {
  const Bytes firmware = BuildImage("firmware device=0x2432");
  EXPECT_EQ(validateFirmware(firmware, "KTR2432"), 28);
  EXPECT_EQ(validateFirmware(firmware, "ktr2422"), 28);
  EXPECT_EQ(validateFirmware(firmware, "KTR2532"), 27);
  EXPECT_EQ(validateFirmware(BuildImage("firmware device=0x2312"), "KTR2312"), 27);
}

TEST(FirmwareFile, NeedsTwoWholeSegmentsThatSumToZero) {
  const Bytes good = RiscFirmware(0x2532, 8, {8, 8, 1});
  const size_t second = good.size() / 2;
  const struct {
    size_t at;
    uint32_t value;
    int result;
  } cases[] = {{200, 0, 25},         {second + 200, 0, 25}, {12, 0, 25},
               {second + 12, 0, 25}, {12, 0x40000000, 29},  {second + 12, 0xFFFFFFFF, 29}};
  for (const auto& [at, value, result] : cases) {
    Bytes firmware = good;
    ByteWriter(firmware).PutBe32(at, value);
    EXPECT_EQ(computeFirmwareChecksum(firmware), result) << at;
  }
  for (const size_t size : {size_t{0}, size_t{15}, second + 15, good.size() - 1}) {
    EXPECT_EQ(computeFirmwareChecksum(ByteView(good).Clip(0, size)), 29) << size;
  }
}

TEST(FirmwareFile, OfTheTolvaChipAnswersZeroWhenGood) {
  Bytes firmware = BuildImage("tolva version=2.3.10");
  EXPECT_EQ(validateTolvaFirmware(firmware, "KTR8432"), 0);
  EXPECT_EQ(validateTolvaFirmware(firmware, "KTR8001"), 27);
  EXPECT_EQ(GetTolvaFirmwareVersionFromImage(firmware), "2.3.a");
  ++firmware[300];
  EXPECT_EQ(validateTolvaFirmware(firmware, "KTR8432"), 25);
  ++firmware[88];
  ByteWriter(firmware).PutText(200, 8, "Firmware");
  EXPECT_EQ(validateTolvaFirmware(firmware, "KTR8432"), 27);
}

TEST(FirmwareFile, CarriesTheMultibootVersion) {
  const Bytes flash = BuildImage("flash multiboot=5.2.10");
  FlashImageVersionRecord versions{};
  getMBImageVersionInFirmware(ByteView(flash).Clip(0xBFFC0), versions);
  EXPECT_THAT(versions.Multiboot.Current, ElementsAre(5, 2, 10));
  getMBImageVersionInFirmware(flash, versions);
  EXPECT_THAT(versions.Multiboot.Current, ElementsAre(0, 0, 0));
}

TEST(FirmwareFile, ForManufacturingNeedsAWholeHeaderForTheChip) {
  Bytes firmware = BuildImage("zolt only=0x01");
  FlashImageVersionRecord versions{};
  EXPECT_EQ(ValidateRiscFirmwareGeneric(firmware, versions, kSupportsZolt), 28);
  EXPECT_EQ(ValidateRiscFirmwareGeneric(firmware, versions, kSupportsFenno), 30);
  EXPECT_EQ(ValidateRiscFirmwareGeneric(ByteView(firmware).Clip(0, 119), versions, kSupportsZolt),
            30);
  ++firmware[85];
  EXPECT_EQ(ValidateRiscFirmwareGeneric(firmware, versions, kSupportsZolt), 30);
}

TEST(RiscFirmware, MustHaveTheEntrysVersionAndTheGenerationsWordAndLeavesItsVersion) {
  const Bytes kesra_fcoe = RiscFirmware(0x8031, kSupportsKesraFcoe, {5, 1, 2});
  const ILTRegionEntry entry = {.region = zdm::region::kRiscFirmware,
                                .version = {5, 1, 2},
                                .size = static_cast<uint32_t>(kesra_fcoe.size())};
  FlashImageVersionRecord versions{};
  EXPECT_FALSE(ValidateRiscFirmwareImage({kesra_fcoe, entry}, versions));
  EXPECT_THAT(versions.RiscFirmware.New, ElementsAre(5, 1, 2));
  EXPECT_TRUE(ValidateRiscFirmwareImageGeneric({kesra_fcoe, entry}, versions, kSupportsKesraFcoe));

  Bytes wide = RiscFirmware(0x8001, kSupportsFirstCna, {5, 1, 2});
  const FirmwareHeader header = GetFirmwareHeader(wide).value();
  EXPECT_TRUE(ValidateFirmware(entry, header));
  ByteWriter(wide).PutBe32(16, 0x105);  // its low byte is 5 still
  versions = {};
  EXPECT_FALSE(ValidateFirmware(entry, GetFirmwareHeader(wide).value()));
  EXPECT_FALSE(ValidateRiscFirmwareImage({wide, entry}, versions));
  EXPECT_THAT(versions.RiscFirmware.New, ElementsAre(5, 1, 2));
}

TEST(CrbInitRegion, GivesTheCurrentVersionUnlessItIsShort) {
  const Bytes region = TrailerSigned(zdm::region::kCrbInit, {4, 0, 7});
  FlashImageVersionRecord versions{};
  EXPECT_EQ(GetAdapterCRBinitVersion(ByteView(region).Clip(0, 16383), versions), 22);
  EXPECT_EQ(GetAdapterCRBinitVersion(region, versions), 0);
  EXPECT_THAT(versions.CrbInit.Current, ElementsAre(4, 0, 7));
}

TEST(FlashLayoutTable, IsSummedAndSearchedInsideItsBuffer) {
  Bytes bytes(8 + 16 + 16);
  const ByteWriter table(bytes);
  table.PutU16(0, 3);
  table.PutU16(2, 16);
  table.PutU8(8, 0x1A);
  table.PutU32(12, 0x100);
  table.PutU16(4, 0xFFFF - 3 - 16 - 0x1A - 0x100);
  EXPECT_TRUE(ValidateFlashLayout2(table));
  EXPECT_FALSE(ValidateFlashLayout2(table.Clip(0, 38)));
  EXPECT_EQ(GetFlashLayoutEntryByRegionCode(table, 0x11A).value().length, 0x100U);
  EXPECT_FALSE(GetFlashLayoutEntryByRegionCode(table, 0));

  table.Fill(0xFF);
  EXPECT_EQ(GetFlashLayoutVersion(table), 0xFFFF);
  EXPECT_FALSE(ValidateFlashLayout2(table));
}

TEST(FlashLayoutTable, LocatorIsSixteenBytesWithATerminatedSignature) {
  Bytes locator = LayoutLocator();
  locator[0] = 'x';
  EXPECT_TRUE(ValidateFLTLocator(locator));
  EXPECT_FALSE(ValidateFLTLocator(ByteView(locator).Clip(0, 15)));
  locator[4] = 1;
  EXPECT_FALSE(ValidateFLTLocator(locator));
}

}  // namespace
}  // namespace kavu::test
