#include <algorithm>
#include <filesystem>

#include "flash/card_ports.h"
#include "flash/legacy/option_rom.h"
#include "flash/legacy/rom_tools.h"
#include "flash/legacy/standard_bios.h"
#include "flash/request.h"
#include "flash_test.h"
#include "frame/checksum.h"

namespace kavu::test {
namespace {

using namespace zdm::region;
using testing::IsEmpty;

constexpr size_t kFirstImageLength = kRomPcirAt + 0x10;

// Boot code of the size that -rg boot takes.
Bytes Padded(Bytes boot_code) {
  boot_code.resize(0x40000, 0xFF);
  return boot_code;
}

Bytes Changed(Bytes bytes, size_t offset, uint8_t value) {
  bytes[offset] = value;
  return bytes;
}

TEST(OptionRomUpdate, WritesBootCodeAndFirmwareFromSeparateFiles) {
  EXPECT_THAT(Flash("3 -rg boot new.bin", BuildImage("boot version=3.80")),
              EndsAs(0, "Flash update complete. Changes have been saved to adapter(s)."));
  EXPECT_EQ(WrittenRegions(), Regions{kBootCode});
  EXPECT_EQ(Sum8(ReadFlash(3, kBootCode, kRomImageSize)), 0);
  EXPECT_TRUE(RunHost("-i 3").Says("3.80"));

  ChangeMachine(R"({"flash": {"write_status": "0x20000100"}})");
  EXPECT_THAT(Flash("3 -rg fw new.bin", BuildImage("firmware multiboot=3.1.0")),
              EndsAs(201, kReboot));
  EXPECT_EQ(ImageVersion(3), "030100");
}

// A write that answers "reboot needed" is a success under -x too, which asks for the reboot.
TEST(OptionRomUpdate, TellsAWriteThatNeedsARebootAsASuccessThatAsksForOne) {
  ChangeMachine(R"({"flash": {"write_status": "0x20000100"}})");
  const Outcome pending = Flash("3 -rg fw new.bin -x", BuildImage("firmware multiboot=3.1.0"));
  EXPECT_EQ(pending.result, 201) << pending;
  EXPECT_EQ(XPath(pending.out, "concat(count(//Status), //Status, //Reboot)"), "1 0  1 ")
      << pending;
  EXPECT_EQ(XPath(pending.out, "count(//ErrorMsg)"), "0") << pending;
  EXPECT_EQ(ImageVersion(3), "030100");
}

TEST(OptionRomUpdate, WritesNothingFromAWrongFile) {
  const Bytes boot = BuildImage("boot");
  const Bytes firmware = BuildImage("firmware");
  const std::tuple<const char*, Bytes, int, const char*> cases[] = {
      // Damaged as read: nothing seals them again.
      {"boot", Flipped(boot, 0x400), 12, "Flash image file has invalid checksum!"},
      {"fw", Resized(firmware, 3000), 29, "Flash image file has invalid checksum!"},
      // Made for another vendor's hardware, though the device id would be patched.
      {"boot", WithForeignEfi(boot), 11, "Incorrect flash image for HBA 3 (MXE2560)(SSDID/SSVID"},
      {"boot", BuildImage("boot vendor=0x8086"), 11, "(SSDID/SSVID mismatched)!"},
      {"boot", Padded(RomChain({{.kind = RomKind::kPxe, .device = 0x100E, .vendor = 0x8086}})), 11,
       "(SSDID/SSVID mismatched)!"},
      {"all", boot, 32, "not an acceptable flash data file for this HBA 3"},
      {"boot", Resized(boot, 0x3FFFF), 31, "not an acceptable flash boot code file for this HBA 3"},
      {"boot", Changed(boot, kRomImageSize, 0), 22, "does not have valid signature header!"},
      {"boot", Changed(boot, kFirstImageLength, 0), 22, "does not have valid signature header!"},
      {"boot", Changed(boot, kRomPcirAt, 0), 23, "does not have valid signature data!"},
      {"boot", Changed(boot, 2, 0), 12, "Flash image file has invalid checksum!"},
      {"fw", Changed(BuildImage("firmware"), 200, 0x77), 25,
       "Flash image file has invalid checksum!"},
      {"fw", BuildImage("firmware device=0x2432"), 27, "not an acceptable flash FW file"},
  };
  for (const auto& [region, image, result, text] : cases) {
    EXPECT_THAT(Flash(Format("3 -rg %s new.bin", region), image), EndsAs(result, text));
    EXPECT_THAT(WrittenRegions(), IsEmpty()) << text;
  }
}

TEST(OptionRomUpdate, WritesAWholeImageOnlyWhenTheFileHoldsAllOfIt) {
  UseMachine("legacy");
  const Bytes flash = BuildImage("flash");
  constexpr size_t kFirmwareAt = 0x80000;
  const std::tuple<Bytes, int, const char*> cases[] = {
      {Resized(flash, flash.size() / 2), 32, "not an acceptable flash data file for this HBA 2"},
      {BuildImage("boot device=0x2322"), 32, "not an acceptable flash data file for this HBA 2"},
      {Resized(flash, kFirmwareAt + 3000), 32, "not an acceptable flash data file for this HBA 2"},
      {Resized(flash, 0x100000), 32, "not an acceptable flash data file for this HBA 2"},
      {Resized(flash, 0x100001), 32, "not an acceptable flash data file for this HBA 2"},
      {Bytes(0x200001, 0xFF), 32, "not an acceptable flash data file for this HBA 2"},
      {Flipped(flash, kFirmwareAt + 200), 25, "Flash image file has invalid checksum!"},
      {Flipped(flash, 0x400), 12, "Flash image file has invalid checksum!"},
      {WithForeignEfi(flash), 11, "Incorrect flash image for HBA 2 (MXE2362)(SSDID/SSVID"},
      {BuildImage("flash vendor=0x8086"), 11, "(SSDID/SSVID mismatched)!"},
  };
  for (const char* form : {"2 new.bin", "2 -rg all new.bin", "2 new.bin --force"}) {
    for (const auto& [image, result, text] : cases) {
      EXPECT_THAT(Flash(form, image), EndsAs(result, text)) << form;
      EXPECT_THAT(WrittenRegions(), IsEmpty()) << form << ": " << text;
    }
  }
  // What lies outside the two regions is not written.
  Bytes padded = Resized(flash, flash.size() + 0x10000);
  ByteWriter(padded).Clip(0x40000, 0x40000).Fill(0x5A);
  EXPECT_THAT(Update(2, padded), EndsAs(0, "Flash update complete."));
  EXPECT_EQ(WrittenRegions(), (Regions{kBootCode, kRiscFirmware}));
  const Bytes boot_code = ReadFlash(2, kBootCode, 0x40000);  // fitted, and erased after the chain
  EXPECT_EQ(Bytes(boot_code.begin() + 3 * kRomImageSize, boot_code.end()),
            Bytes(flash.begin() + 3 * kRomImageSize, flash.begin() + 0x40000));
  EXPECT_EQ(ReadFlash(2, kRiscFirmware, 0x40000), Bytes(flash.begin() + kFirmwareAt, flash.end()));
}

TEST(OptionRomUpdate, KeepsTheFlashWhenItCannotBeRead) {
  UseMachine("legacy");
  InjectFault("ZDGetOptionRomEx region=0xFF status=0x2000006F");
  EXPECT_THAT(Update(2, BuildImage("flash")),
              EndsAs(36, "Unable to read specified flash region of HBA 2"));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
  InjectFault("ZDUpdateOptionRomEx");
  EXPECT_THAT(Update(2, BuildImage("flash")), EndsAs(34, "with error (0x20000075)"));
  EXPECT_EQ(WrittenRegions(), Regions{kBootCode});
}

// The adapter takes the write, but holds other bytes than it was sent.
TEST(OptionRomUpdate, FailsAWriteThatDoesNotReadBack) {
  InjectFault("ZDUpdateOptionRomEx corrupt");
  EXPECT_THAT(Flash("3 -rg boot new.bin", BuildImage("boot")),
              EndsAs(34, "Flash update failed on this HBA 3 with error (0x2000006e)"));

  UseMachine("legacy");
  WriteBytes("new.bin", BuildImage("flash"));
  const DeviceRecord& port = StartedPort(2);
  InjectFault("ZDUpdateOptionRomEx corrupt");
  const Outcome older = Capture([&] { return doOptionROMUpdate(port, "new.bin"); });
  EXPECT_EQ(older.result, 34) << older;
  EXPECT_FALSE(older.Says("complete")) << older;
}

// A write that the adapter refused after it took it whole, and whose put-back it refuses too,
// leaves that region new: the words say that the adapter holds part of the new image, not a
// damaged copy, or, when that write was the last and every region kept the new bytes, that the new
// image is in force. Each run starts from the flash that the machine was made with.
TEST(OptionRomUpdate, SaysWhatHoldsWhenARefusedPutBackLeavesARegionNew) {
  const Bytes flash = BuildImage("flash");
  const auto fresh = [] {
    std::filesystem::remove_all(std::string(std::getenv("KAVU_BOX")) + "/sim");
    UseMachine("legacy");
  };
  const auto boot_code = [] { return ReadFlash(2, kBootCode, 0x40000); };
  const auto firmware = [] { return ReadFlash(2, kRiscFirmware, 0x40000); };
  fresh();
  const Bytes before[] = {boot_code(), firmware()};
  EXPECT_THAT(Update(2, flash), EndsAs(0, "Flash update complete."));
  const Bytes updated[] = {boot_code(), firmware()};
  ASSERT_NE(updated[0], before[0]);
  ASSERT_NE(updated[1], before[1]);

  const std::string failed =
      "Flash update failed on this HBA 2 with error (0x20000070) (Unknown driver status)! ";
  const struct {
    const char* faults;
    std::string says;
    bool boot_code_new;
    bool firmware_new = false;  // else the walk ended at the boot code, or it was given back
  } cases[] = {
      {"ZDUpdateOptionRomEx region=0x7 nth=1 after status=0x20000070; "
       "ZDUpdateOptionRomEx region=0x7 from=2 status=0x20000070",
       failed + "The adapter holds only part of the new image: the previous contents could not be "
                "written back to every region.",
       true},
      // Given back on the second try.
      {"ZDUpdateOptionRomEx region=0x7 nth=1 after status=0x20000070; "
       "ZDUpdateOptionRomEx region=0x7 nth=2 status=0x20000070",
       failed + "The previous contents have been written back and remain in force.", false},
      // The firmware, written last, and both put-backs.
      {"ZDUpdateOptionRomEx region=0x1 nth=1 after status=0x20000070; "
       "ZDUpdateOptionRomEx from=3 status=0x20000070",
       failed + "The new image is in force.", true, true},
  };
  for (const auto& [faults, says, boot_code_new, firmware_new] : cases) {
    for (const bool xml : {false, true}) {
      SCOPED_TRACE(std::string(faults) + (xml ? " -x" : ""));
      fresh();
      InjectFault(faults);
      const Outcome run = Flash(xml ? "2 new.bin -x" : "2 new.bin", flash);
      InjectFault("");
      EXPECT_EQ(run.result, 34) << run;
      if (xml) {
        EXPECT_EQ(XPath(run.out, "normalize-space(//ErrorMsg)"), says) << run;
      } else {
        EXPECT_TRUE(run.HasLine(says)) << run;
      }
      EXPECT_EQ(boot_code(), boot_code_new ? updated[0] : before[0]);
      EXPECT_EQ(firmware(), firmware_new ? updated[1] : before[1]);
    }
  }
}

TEST(OptionRomUpdate, RefusesALayoutThatItsWritesWouldNotFit) {
  UseMachine(
      R"({"cards": [{"device": "0x2322", "flash": {"regions": {"0xFF": {"size": "0x90000"}}}},
                           {"device": "0x2322", "flash": {"standard_regions": false}}]})");
  EXPECT_THAT(Update(0, BuildImage("boot device=0x2322")),
              EndsAs(32, "not an acceptable flash data file"));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
  EXPECT_THAT(Update(1, BuildImage("flash")),
              EndsAs(37, "Specified flash update region is invalid!"));
}

TEST(OptionRomUpdate, WritesNothingWithoutTheLayoutOfTheFlash) {
  InjectFault("ZDGetOptionRomLayout status=0x2000006F");
  EXPECT_THAT(
      Flash("3 -rg boot new.bin", BuildImage("boot")),
      EndsAs(38, "Unable to retrieve flash update layout table of HBA 3 (Error=536871023)!"));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

TEST(OptionRomUpdate, InItsOlderFormWritesOnceAndKeepsTheUnusedAreas) {
  UseMachine("legacy");
  WriteFlash(2, kWholeFlash, Bytes(0x100000, 0x33));
  const Bytes flash = BuildImage("flash");
  WriteBytes("new.bin", flash);
  const DeviceRecord& port = StartedPort(2);
  ForgetDeviceCalls();
  EXPECT_EQ(Capture([&] { return doOptionROMUpdate(port, "new.bin"); }).result, 0);
  EXPECT_EQ(WrittenRegions(), Regions{kWholeFlash});
  const Bytes written = ReadFlash(2, kWholeFlash, 0x100000);
  EXPECT_EQ((Bytes{written[0], written[0x40000], written[0x80000 + 200], written[0xC0000]}),
            (Bytes{0x55, 0x33, flash[0x80000 + 200], 0x33}));
}

TEST(StandardBiosUpdate, WritesTheFilePaddedAndSavesItAgain) {
  UseMachine("legacy");
  const Bytes rom = Resized(BuildImage("rom standard"), 0x10000);
  EXPECT_THAT(Update(0, rom),
              EndsAs(0, "Flash update complete. Changes have been saved to the HBA 0."));
  EXPECT_THAT(RunHost("-b 0 save old.bin"),
              EndsAs(0, "BIOS file saved successfully (HBA 0 - old.bin)."));
  EXPECT_EQ(ReadBytes("old.bin"), Resized(rom, 0x20000));

  ChangeMachine(R"({"flash": {"write_status": "0x20000100"}})");
  EXPECT_THAT(Update(0, BuildImage("rom")), EndsAs(201, "HBA 0 and a reboot is required."));
}

TEST(StandardBiosUpdate, WritesNothingFromAWrongFile) {
  UseMachine("legacy");
  const Bytes chain = BootCode(0x2312);
  const std::tuple<Bytes, int, const char*> cases[] = {
      {Resized(BuildImage("rom"), 0x20001), 6, "not an acceptable flash data file for this HBA 0"},
      {Bytes(512), 25, "Flash image file has invalid checksum!"},
      {Flipped(BuildImage("rom standard"), 0x400), 12, "Flash image file has invalid checksum!"},
      {BuildImage("rom vendor=0x8086"), 11, "(SSDID/SSVID mismatched)!"},
      {BuildImage("rom standard vendor=0x8086"), 11, "(SSDID/SSVID mismatched)!"},
      {BuildImage("rom standard device=0x2200"), 10, "(ssdid=0x"},
      {RomChain({{RomKind::kPxe, 0x2312}}), 1, "(SSDID/SSVID mismatched)!"},
      {Resized(chain, kRomImageSize), 22, "(SSDID/SSVID mismatched)!"},
      {Changed(chain, kRomImageSize + kFirstImageLength, 0), 22, "(SSDID/SSVID mismatched)!"},
  };
  for (const auto& [image, result, text] : cases) {
    EXPECT_THAT(Update(0, image), EndsAs(result, text));
    EXPECT_THAT(WrittenRegions(), IsEmpty()) << text;
  }
}

TEST(FlashSave, WritesTheImagePartOrSaysWhyNot) {
  EXPECT_THAT(RunHost("-b 3 save old.bin"),
              EndsAs(0, "Flash File saved successfully (HBA 3 - old.bin)."));
  EXPECT_EQ(ReadBytes("old.bin"), ReadFlash(3, kWholeFlash, 0x100000));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
  EXPECT_THAT(RunHost("-b 3 save no/such/file"),
              EndsAs(170, "Unable to save current Flash of HBA 3"));
  EXPECT_THAT(RunHost("-b 0 save zolt.bin"),
              EndsAs(7, "Flash save option is unsupported with this HBA 0"));
  InjectFault("ZDGetOptionRomEx region=0xFF status=0x2000006F");
  EXPECT_THAT(RunHost("-b 3 save old.bin"),
              EndsAs(36, "Unable to read current flash of this HBA 3)"));
}

TEST(FlashSave, RefusesFlashWithoutBootCode) {
  UseMachine(R"({"cards": [{"device": "0x2432"}, {"device": "0x8001"}]})");
  WriteFlash(0, kBootCode, Bytes(16));
  const Outcome blank = RunHost("-b 0 save old.bin -x");
  EXPECT_THAT(blank, EndsAs(22, "valid header signature!"));
  EXPECT_EQ(XPath(blank.out, "//Status"), " 1 ");
  EXPECT_THAT(RunHost("-b 1 save old.bin"),
              EndsAs(121, "This feature is not supported with HBA ("));
  EXPECT_FALSE(Exists("old.bin"));
}

TEST(LegacyTools, CarryDefaultsOverAndFindTheFlashPort) {
  const DeviceRecord& second = StartedPort(1);
  EXPECT_EQ(FindZDMDeviceToUpdateFlash(second).instance, 0u);
  EXPECT_EQ(GetAdapterMgmtPort(second)->instance, 0u);

  Bytes fresh = RomChain({{.device = 0x2281, .common = false}});
  ByteWriter(fresh).Put(0x400, ByteView::OfText("MEKTR "));
  Bytes current(0x800, 0x11);
  ByteWriter(current).Put(0x7FA, ByteView::OfText("MEKTR "));  // too near the end to count
  EXPECT_EQ(PreserveFlashDefaultArea(second, current, fresh), 0);
  EXPECT_FALSE(ByteView(fresh).Chars().find("\x11\x11\x11\x11") != std::string_view::npos);
  ByteWriter(current).Put(0x100, ByteView::OfText("MEKTR "));
  EXPECT_EQ(PreserveFlashDefaultArea(second, current, fresh), 0);
  EXPECT_TRUE(ByteView(fresh).Chars().find("KTR \x11\x11\x11\x11") != std::string_view::npos);
  EXPECT_EQ(Sum8(fresh), 0);

  const Bytes endless = Changed(BootCode(0x2532), kFirstImageLength, 0);
  WriteBytes("endless.bin", endless);
  EXPECT_EQ(scanOptionROMFile("endless.bin"), 0);
  EXPECT_EQ(ReadImagePciHeader(endless), 22);
}

}  // namespace
}  // namespace kavu::test

namespace kavu::test {
namespace {

// A data structure that ends inside the file is read, also in its last 32 bytes; a scan that stops
// before the last image says why.
TEST(LegacyTools, ScanReadsTheHeadersThatTheFileHolds) {
  const Bytes one = RomChain({{.device = 0x2532}});
  const Bytes two = BootCode(0x2532);
  const struct {
    Bytes file;
    std::vector<std::string> said;
  } kCases[] = {
      {ByteView(one).Clip(0, kRomPcirAt + 24).Copy(),
       {"Debug: Boot code address is: 0x0 (0)\n", "Debug: FW address is: 0x800 (2048)\n"}},
      {ByteView(one).Clip(0, kRomPcirAt + 23).Copy(), {"Error: Failed to read data from file!\n"}},
      {ByteView(one).Clip(0, 0x19).Copy(), {"Error: Failed to read header from file!\n"}},
      {ByteView(two).Clip(0, kRomImageSize).Copy(),
       {"Debug: Boot code address is: 0x0 (0)\n", "Error: Failed to read header from file!\n"}},
      {Changed(two, kRomImageSize + kRomPcirAt, 0),
       {"Debug: Image length is: 0x800 (2048)\n", "Error: Failed to recognize data signature!\n"}},
  };
  for (const auto& [file, said] : kCases) {
    WriteBytes("rom.bin", file);
    const Outcome scan = Capture([] { return scanOptionROMFile("rom.bin"); });
    EXPECT_EQ(scan.result, 0);
    for (const std::string& line : said) {
      EXPECT_NE(scan.err.find(line), std::string::npos) << line << scan;
    }
  }
}

}  // namespace
}  // namespace kavu::test
