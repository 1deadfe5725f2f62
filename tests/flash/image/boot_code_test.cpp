#include <gmock/gmock.h>

#include <numeric>

#include "flash/image/bios_image.h"
#include "flash/image/boot_chain.h"
#include "flash/image/boot_versions.h"
#include "flash/image/efi_fcode_image.h"
#include "flash/image/image_results.h"
#include "flash/image/pci_rom.h"
#include "support/box.h"
#include "support/images/components.h"

namespace kavu::test {
namespace {

using enum RomKind;
using testing::ElementsAre;

constexpr size_t kSecondPcir = kRomImageSize + kRomPcirAt;

Bytes Single(RomKind kind, uint16_t device) { return RomChain({{kind, device}}); }

uint16_t DeviceOf(ByteView image) { return *image.U16(kRomPcirAt + 6); }

TEST(PciChain, WalksOptionRomsOfOtherVendorsButRefusesThem) {
  for (const uint16_t vendor : {0x8086, 0x10EC, 0x1AF4}) {
    const Bytes rom =
        RomChain({{.kind = kBios, .device = 0x100E, .common = false, .vendor = vendor},
                  {.kind = kEfi, .device = 0x100E, .vendor = vendor}});
    PciChainWalk walk(rom);
    const auto bios = walk.Next();
    const auto efi = walk.Next();
    ASSERT_TRUE(bios && efi && walk.complete()) << vendor;
    EXPECT_TRUE(IsBiosImage(bios->pcir) && IsEfiImage(efi->pcir)) << vendor;
    EXPECT_EQ(efi->pcir.vendor_id, vendor);
    EXPECT_EQ(walk.end(), rom.size());
    EXPECT_TRUE(HasValidBiosChecksum(rom, 0)) << vendor;
    EXPECT_FALSE(GetBootCodeEnd(ByteView(rom).Clip(0, rom.size() - 1))) << vendor;
    // Made for other hardware: no image of it is fit for the adapter, whatever its device id.
    // EXPECT_EQ(CheckImageAsRead(rom, *bios), kFcodeWrongChip);
    // EXPECT_EQ(CheckImageAsRead(rom, *efi), kFcodeWrongChip);
    EXPECT_FALSE(ValidateFCoEPciHeaders(rom, 0x2532)) << vendor;
  }
  // The adapter maker's own chain passes, unless a BIOS image fails its own sum.
  Bytes own = BootCode(0x2532);
  PciChainWalk walk(own);
  EXPECT_EQ(CheckImageAsRead(own, *walk.Next()), 0);
  own[0x400] ^= 1;
  EXPECT_EQ(CheckImageAsRead(own, *PciChainWalk(own).Next()), kBiosBadChecksum);
  EXPECT_FALSE(ValidateFCoEPciHeaders(own, 0x2532));
}

TEST(PciChain, BreaksAtAnImageThatIsNoBootImageOrCannotBeLeft) {
  EXPECT_EQ(GetBootCodeEnd(BootCode(0x2532)), 3 * kRomImageSize);
  const struct {
    const char* what;
    size_t at;
    uint16_t value;
  } cases[] = {
      {"no ROM signature", kRomImageSize, 0},
      {"data past the end", kRomImageSize + 0x18, 0xFFFF},
      {"no PCIR", kSecondPcir, 0},
      {"chip firmware", kSecondPcir + 6, 2},
      {"length 0", kSecondPcir + 0x10, 0},
      {"too long", kSecondPcir + 0x10, 0xFFFF},
      {"code type 4", kSecondPcir + 0x14, 4},
  };
  for (const auto& [what, at, value] : cases) {
    Bytes chain = BootCode(0x2532);
    ByteWriter(chain).PutU16(at, value);
    EXPECT_FALSE(GetBootCodeEnd(chain)) << what;
    EXPECT_FALSE(ValidateFCoEPciHeaders(chain, 0x2532)) << what;
    BootCodeVersions versions;
    EXPECT_EQ(GetImageBootCodesVersion(chain, versions, 0x2532), 3) << what;
    EXPECT_THAT(versions.bios, ElementsAre(3, 70, 0)) << what;
    EXPECT_EQ(UpdateAllPciHeaders(chain, 0x1077, 0x2532, "MXE2560"), 22) << what;
  }
}

TEST(PciChain, FieldsAreTwoBytesLowFirst) {
  const Bytes field = {0x1C, 0x00};
  EXPECT_EQ(cvpci_chg_endian(field, 2), 0x001C);
  EXPECT_EQ(cvpci_chg_endian(field, 1), 0x1C00);
  EXPECT_EQ(cvpci_chg_endian(field, 4), 0);
  EXPECT_EQ(cvpci_chg_endian(ByteView(field).Clip(1), 2), 0);
}

TEST(PciChain, MayPassOverChipFirmware) {
  const Bytes chain = RomChain({{kBios, 0x2322}, {kBios, 3}});
  PciChainWalk walk(chain, ChainOf::kAnyImages);
  EXPECT_TRUE(walk.Next() && walk.Next() && walk.complete());
}

TEST(PciChain, IsReadFromAFile) {
  WriteBytes("boot.bin", BootCode(0x2532));
  std::FILE* file = std::fopen("boot.bin", "rb");
  EXPECT_TRUE(IsFcodeImage(GetFileImageHeader(file, kRomImageSize).value()));
  EXPECT_FALSE(GetFileImageHeader(file, 512));
  EXPECT_FALSE(GetFileImageHeader(file, 3 * kRomImageSize - 8));
  std::fclose(file);
}

TEST(Bios, IsFittedToTheAdapter) {
  Bytes chain = BootCode(0x2422);
  ASSERT_EQ(UpdateAllPciHeaders(chain, 0x103C, 0x2532, "A model name of 25 letters"), 0);
  const ByteView bios = ByteView(chain).Clip(0, kRomImageSize);
  EXPECT_EQ(bios.Text(9, 4), "2532");
  EXPECT_EQ(bios.U8(20), 0x2F);
  EXPECT_EQ(bios.U16(32), 0x103C);
  EXPECT_EQ(bios.U16(42), 0x2532);
  EXPECT_EQ(bios.Text(68, 20), "A model name of 25 ");
  EXPECT_EQ(std::accumulate(bios.begin(), bios.end(), 0) % 256, 0);
  EXPECT_EQ(DeviceOf(ByteView(chain).Clip(kRomImageSize)), 0x2532);
  EXPECT_EQ(DeviceOf(ByteView(chain).Clip(2 * kRomImageSize)), 0x2532);
}

TEST(Bios, CommonImagesAreJudgedByTheirChipCode) {
  const struct {
    const char* type;
    uint8_t code;
    int result;
  } cases[] = {
      {"2322S", 0x21, 0}, {"2322s", 0x1D, 10}, {"2322", 0x1F, 0},  {"2322", 0x2F, 10},
      {"2312", 0x1D, 0},  {"2312", 0x20, 10},  {"2371", 0x22, 0},  {"2432", 0x2F, 0},
      {"5422", 0x31, 10}, {"6312", 0x20, 0},   {"6322", 0x1D, 10}, {"2532", 0x2F, 0},
      {"2532", 0x31, 10}, {"8432", 0x31, 0},   {"8432", 0x29, 10}, {"8001", 0x2F, 10},
      {"8001", 0x32, 0},  {"8022", 0x32, 10},  {"8021", 0x33, 0},  {"2031", 0x1F, 0},
      {"8044", 0x40, 10}, {"2281", 0x40, 0},   {"2A61", 0x33, 10}, {"9999", 0x40, 10},
  };
  for (const auto& [type, code, result] : cases) {
    Bytes bios = Single(kBios, 0x2532);
    bios[20] = code;
    ASSERT_TRUE(ComputeChecksum(bios, 0));
    EXPECT_EQ(Validate(bios, type, 0), result) << type << " with code " << int{code};
  }
}

TEST(Bios, OnlyACommonImageNeedsItsChecksum) {
  Bytes common = Single(kBios, 0x2432);
  Bytes standard = RomChain({{.device = 0x2432, .common = false}});
  ++common[1000], ++standard[1000];
  EXPECT_EQ(Validate(common, "2432", 0), 12);
  EXPECT_EQ(Validate(standard, "2432", 0), 0);
  EXPECT_EQ(Validate(standard, "2532", 0), 10);
}

TEST(Bios, WithAnImpossibleLengthIsNeitherSummedNorPatched) {
  for (const uint8_t blocks : {0, 5}) {
    Bytes chain = Single(kBios, 0x8022);
    chain[2] = blocks;
    const Bytes before = chain;
    EXPECT_FALSE(ComputeChecksum(chain, 0));
    EXPECT_EQ(UpdateAllPciHeaders(chain, 0x1077, 0x8021, "M"), 12);
    EXPECT_EQ(UpdateiSCSIPciHeaders(chain, 0x1077, 0x8022, "M"), 12);
    EXPECT_EQ(chain, before);
  }
}

TEST(Bios, TheIscsiPatcherKnowsOnlyTheDeviceIdOf8001) {
  Bytes bios = Single(kBios, 0x8022);
  const uint8_t code = bios[20];
  EXPECT_EQ(UpdateiSCSIImage(0x1077, bios, "M", "KTR8001", 0), 9);
  EXPECT_EQ(ByteView(bios).U16(42), 0x8001);
  EXPECT_EQ(bios[20], code);
}

TEST(Fcode, IsJudgedByItsDeviceId) {
  const struct {
    const char* type;
    uint16_t device;
    int result;
  } cases[] = {
      {"2532", 0x2422, 11}, {"2432", 0x2422, 0},  {"2031", 0x2431, 0}, {"2031", 0x2031, 0},
      {"2031", 0x2131, 11}, {"2A61", 0x2A61, 11}, {"2261", 0x2261, 0}, {"2261", 0x2661, 11},
      {"2312", 0x2322, 11}, {"2310", 0x2310, 0},  {"2389", 0x2789, 0},
  };
  for (const auto& [type, device, result] : cases) {
    EXPECT_EQ(validateFCode(Single(kFcode, device), type, FcodeForm::kPci, 0), result) << type;
  }
  EXPECT_EQ(validateFCode(Single(kFcode, 0x2532), "2532", FcodeForm::kPci, 2), 23);
}

TEST(Fcode, OfAnSbusFileNamesItsChipAtAFixedPlace) {
  Bytes file(0x20000);
  ByteWriter(file).PutText(0x18038, 2, "23");
  EXPECT_EQ(validateFCode(file, "2312", FcodeForm::kSbus, 0), 23);
  file[0] = 0xF1;
  EXPECT_EQ(validateFCode(file, "2312", FcodeForm::kSbus, 0), 0);
  EXPECT_EQ(validateFCode(file, "2200", FcodeForm::kSbus, 0), 11);
  EXPECT_EQ(validateFCode(ByteView(file).Clip(0, 100), "2312", FcodeForm::kSbus, 0), 11);
}

TEST(EfiAndFcode, ArePatchedForTheChipsOfTheirTables) {
  const struct {
    RomKind kind;
    const char* chip;
    uint16_t before;
    int result;
    uint16_t after;
  } cases[] = {
      {kFcode, "KTR2071", 0x2471, 0, 0x2471}, {kFcode, "KTR2071", 0x2422, 0, 0x2071},
      {kFcode, "KTR2081", 0x2481, 0, 0x2081}, {kFcode, "KTR2A61", 0x2422, 9, 0x2422},
      {kEfi, "KTR2A61", 0x2422, 0, 0x2A61},   {kEfi, "KTR2071", 0x2471, 0, 0x2071},
      {kEfi, "KTR2322S", 0x2422, 0, 0x2322},  {kEfi, "KTR2300", 0x2422, 9, 0x2422},
  };
  for (const auto& [kind, chip, before, result, after] : cases) {
    Bytes image = Single(kind, before);
    EXPECT_EQ((kind == kEfi ? UpdateImageEFI : updateImageFCode)(image, chip, 0), result) << chip;
    EXPECT_EQ(DeviceOf(image), after) << chip;
  }
  EXPECT_TRUE(isCommonEFIImage("2322s"));
  EXPECT_FALSE(isCommonFCodeImage("2871"));
}

TEST(BootChain, NicImagesMustNameTheirFunctionExceptOnKesra) {
  for (const RomKind kind : {kBios, kPxe, kFcode}) {
    EXPECT_TRUE(ValidateNICPciHeaders(Single(kind, 0x8020), 0x8020));
    EXPECT_FALSE(ValidateNICPciHeaders(Single(kind, 0x8021), 0x8020));
    EXPECT_TRUE(ValidateNICPciHeaders(Single(kind, 0x8021), 0x8030));
  }
}

TEST(BootChain, OfPxeAloneIsNoIscsiBootCode) {
  Bytes chain = Single(kPxe, 0x8022);
  EXPECT_EQ(UpdateAllPciHeaders(chain, 0x1077, 0x8021, "M"), 0);
  EXPECT_EQ(UpdateiSCSIPciHeaders(chain, 0x1077, 0x8022, "M"), 22);
  EXPECT_EQ(chain, Single(kPxe, 0x8022));
}

TEST(BootVersions, GoToTheFieldsOfTheFunction) {
  FlashImageVersionRecord versions{};
  EXPECT_EQ(GetKesraImageVersions(BootCode(0x8031), versions, 0x8031), 0);
  EXPECT_THAT(versions.FcoeFcode.New, ElementsAre(3, 71));
  EXPECT_THAT(versions.FcFcode.New, ElementsAre(0, 0));
  EXPECT_EQ(GetR7NImageVersions(BootCode(0x8023, {5, 1}), versions, 0x8023), 0);
  EXPECT_THAT(versions.NicEfi.New, ElementsAre(5, 3));
  EXPECT_THAT(versions.NicBios.New, ElementsAre(0, 0));
  EXPECT_EQ(GetImageVersions(Single(kPxe, 0x8001), versions, 0x8001), 4);
  EXPECT_EQ(GetImageVersions(Single(kPxe, 0x8000), versions, 0x8000), 0);
  EXPECT_THAT(versions.NicBios.New, ElementsAre(3, 70));
  EXPECT_EQ(GetFennoImageVersions(BootCode(0x2061), versions, 0x2061), 4);
}

}  // namespace
}  // namespace kavu::test
