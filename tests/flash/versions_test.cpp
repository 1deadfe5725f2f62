// -mbiv: versions, the memo block, the analysis of files and the active sets.
#include "flash/boot_code_repair.h"
#include "flash/image/image_results.h"
#include "flash/versions/comparison.h"
#include "flash/versions/memo_update.h"
#include "flash/versions/pep_board_config.h"
#include "flash_test.h"
#include "frame/checksum.h"
#include "inventory/adapter_list.h"

namespace kavu::test {
namespace {

using namespace zdm::region;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

TEST(MemoBlock, ShowsTheLastUpdate) {
  Update(0, BuildImage("zolt version=2.6.0"));
  const Outcome record = RunHost("-mbiv 0 --rec");
  for (const char* line :
       {"Port 1 Instance 0", "FMB Version       : 4", "Family FW Version : 16.20.07",
        "MBI Version       : 2.06.00", "MBI Build Date    : Mar. 14, 2026",
        "Flash Tool ID     : Ambrolux CLI", "Flash Tool Version: 2.07.00.06"}) {
    EXPECT_TRUE(record.HasLine(line)) << line << record;
  }
  EXPECT_EQ(XPath(RunHost("-mbiv 0 --rec -x").out, "//FlashRecord/MBIBuildDate"),
            "\nMar. 14 2026\n");
  EXPECT_EQ(XPath(RunHost("-mbiv 0 --oup -x").out, "//FFV"), "16.20.07");

  WriteFlash(0, kMemoBlockSecondary, Bytes(48));
  EXPECT_THAT(RunHost("-mbiv 0 --ffv"), EndsAs(35, "Signature or Checksum error!"));
  EXPECT_THAT(RunHost("-mbiv 0 --mbi"), EndsAs(35, "MBI Version   : N/A"));
  // The version read elsewhere stands beside the failure, which names the block.
  EXPECT_THAT(RunHost("-mbiv 0 --mbi -x"),
              EndsAs(35,
                     "<ErrorMsg> Unable to read flash memo block of HBA 0 (MXE2872). "
                     "Signature or Checksum error! </ErrorMsg>"));
  const Outcome unread = RunHost("-mbiv 0 -x");
  EXPECT_EQ(XPath(unread.out, "normalize-space(//Status)"), "1") << unread;
  EXPECT_EQ(XPath(unread.out, "normalize-space(//ErrorMsg)"),
            "Unable to read MBI version of HBA instance 0 (MXE2872)");
  EXPECT_THAT(RunHost("-mbiv 3 --rec"), EndsAs(7, "Command not supported with current HBA 3"));
}

TEST(MemoBlock, RecordsTheActivationLevelByItsVersion) {
  struct Case {
    uint8_t level_before;
    uint16_t table;
    uint8_t level;
    uint32_t version;
  };
  for (const Case& row : {Case{255, 4, 255, 3}, Case{255, 5, 9, 4}, Case{7, 6, 9, 3}}) {
    Bytes region(64);
    ASSERT_TRUE(UpdateFlashMemoBlockData(region, nullptr));
    region[43] = row.level_before;
    ComputeChecksum32(ByteWriter(region).Clip(0, 48), 12, true);

    const FlashImageVersionRecord image = {.ActivationLevel = 9, .TableVersion = row.table};
    ASSERT_TRUE(UpdateFlashMemoBlockData(region, &image));
    EXPECT_EQ(region[43], row.level);
    EXPECT_EQ(ByteView(region).U32(8), row.version);
    EXPECT_EQ(Sum32(ByteView(region).Clip(0, 48)), 0u);
    EXPECT_EQ(region[63], 0xFF);
  }
  Bytes small(47);
  EXPECT_FALSE(UpdateFlashMemoBlockData(small, nullptr));
}

TEST(Versions, AreComparedAsNumbersAsFarAsTheSecondGoes) {
  EXPECT_EQ(VersionCompare("3.10.2", "3.9.15"), 1);
  EXPECT_EQ(VersionCompare("3.10", "3.10.1"), -1);
  EXPECT_EQ(VersionCompare("3:10-1", "3.10"), 0);
  EXPECT_EQ(VersionCompare("3.10", ""), -2);
}

TEST(Versions, OfAFile) {
  WriteBytes("zolt.bin", BuildImage("zolt version=3.5.16"));
  WriteBytes("packaged.bin", BuildImage("zolt pldm version=3.5.16"));
  WriteText("short.bin", "XILT");
  WriteText("random.bin", Repeated("\x93\x1f\xc4\x07", 4096));
  EXPECT_THAT(RunHost("-mbiv 0 zolt.bin"), EndsAs(0, "03.05.16"));
  EXPECT_THAT(RunHost("-mbiv 0 packaged.bin"), EndsAs(0, "03.05.16"));
  // A file that is no image has no version, not 00.00.00.
  for (const char* file : {"short.bin", "random.bin"}) {
    const std::string failure = Format("Unable to read multiboot version from image file %s", file);
    EXPECT_THAT(RunHost(Format("-mbiv 0 %s", file)), EndsAs(kImageBadHeader, failure));
    const Outcome refused = RunHost(Format("-mbiv 0 %s -x", file));
    EXPECT_EQ(refused.result, kImageBadHeader);
    EXPECT_EQ(XPath(refused.out, "normalize-space(//ErrorMsg)"), failure) << refused;
  }
  EXPECT_THAT(RunHost("-mbiv 0 none.bin"),
              EndsAs(1, "Unable to read multiboot version from image file none.bin"));
  const Outcome unread = RunHost("-mbiv 0 none.bin -x");
  EXPECT_EQ(unread.result, 1);
  EXPECT_EQ(XPath(unread.out, "normalize-space(//Status)"), "1") << unread;
  EXPECT_EQ(XPath(unread.out, "normalize-space(//ErrorMsg)"),
            "Unable to read multiboot version from image file none.bin");

  StartedPort(0);
  const auto ask = [](const char* path) {
    FlashImageVersionRecord versions{};
    return KAVU_GetFlashImageVersionPreUpdateInfo(AdapterEntries()[0], path, &versions);
  };
  EXPECT_EQ(ask("packaged.bin"), 1);
  EXPECT_EQ(ask("none.bin"), -1);
  EXPECT_EQ(ask("short.bin"), -2);
  char text[6];
  EXPECT_EQ(KAVU_RetrieveFirmwareMBImageVersionFromFile("zolt.bin", text, sizeof text), 0);
  EXPECT_STREQ(text, "03.05");
  EXPECT_EQ(KAVU_RetrieveFirmwareMBImageVersionFromFile("zolt.bin", text, 0), 135);
}

TEST(Versions, OfThePepBoardConfigComeFromTheActiveSet) {
  Update(0, BuildImage("zolt 0xCF=1.2.3.4"));
  const DeviceRecord& port = StartedPort(0);
  std::string version;
  EXPECT_EQ(RetrievePEPBrdCfgVersionFromAdapter(port, version), 0);
  EXPECT_EQ(version, "1.2.3.4");
  // A file that cannot be read has no version to be older than the adapter's.
  VersionOrder order = kFileSame;
  EXPECT_EQ(Capture([&] { return ComparePEPBoardConfigVersion(port, "none.dat", order); }).result,
            1);
  EXPECT_EQ(order, kFileSame);

  // A switch that stops after its first record leaves both marked, and the newer set runs.
  ASSERT_EQ(RunHost("-mbiv 0 --prim").result, 0);
  InjectFault("ZDUpdateOptionRomEx2 region=0x95 status=0x2000006F");
  ASSERT_EQ(RunHost("-mbiv 0 --sec").result, 203);
  InjectFault("");
  EXPECT_EQ(RetrievePEPBrdCfgVersionFromAdapter(StartedPort(0), version), 0);
  EXPECT_EQ(version, "1.2.3.4");
}

// The driver cannot say which set runs, nor can the image status records: no copy is taken for the
// running one.
constexpr char kRunningSetUnread[] =
    "ZDGetActiveRegions port=0 status=0x20000070; "
    "ZDGetOptionRomEx port=0 region=0x95 status=0x20000070";

// The factory set runs, and the idle set holds a newer image.
void RunFactorySetBesideANewerOne(int instance = 0, const char* image =
                                                        "zolt version=2.6.0 "
                                                        "0x01=9.15.2 0x07=3.80") {
  ASSERT_EQ(Update(instance, BuildImage(image)).result, 201);
  ASSERT_EQ(RunHost(Format("-mbiv %d --prim", instance)).result, 0);
}

TEST(ComponentVersions, AreNotShownFromAGuessedSet) {
  RunFactorySetBesideANewerOne();
  const Outcome clean = RunHost("-i 0 flash");
  ASSERT_TRUE(clean.HasLine("FC Firmware Version            : 9.12.01")) << clean;

  InjectFault(kRunningSetUnread);
  const Outcome text = RunHost("-i 0 flash");
  EXPECT_EQ(text.result, 36);
  EXPECT_TRUE(text.HasLine("Unable to get flash components version of HBA 0 (MXE2872)!")) << text;
  EXPECT_FALSE(text.Says("9.15.02")) << text;
  EXPECT_FALSE(text.Says("3.80.00")) << text;
  const Outcome xml = RunHost("-i 0 flash -x");
  EXPECT_EQ(xml.result, 36);
  EXPECT_EQ(XPath(xml.out, "string(//@RiscFirmware)"), "Unknown") << xml;
  EXPECT_EQ(XPath(xml.out, "string(//@Bios)"), "Unknown") << xml;
  EXPECT_EQ(XPath(xml.out, "//ErrorMsg"),
            " Unable to get flash components version of HBA 0 (MXE2872)! ");
  // Over all adapters the card is named, and the report fails.
  const Outcome all = RunHost("-i flash");
  EXPECT_EQ(all.result, 36);
  EXPECT_TRUE(all.HasLine("Unable to get flash components version of HBA 0 (MXE2872)!")) << all;
  EXPECT_FALSE(all.Says("9.15.02")) << all;
}

TEST(ComponentVersions, ARegionThatCannotBeReadIsUnknown) {
  InjectFault("ZDGetOptionRomEx port=0 region=0x1 status=0x20000070");
  const Outcome text = RunHost("-i 0 flash");
  EXPECT_TRUE(text.HasLine("FC Firmware Version            : Unknown")) << text;
  EXPECT_TRUE(text.HasLine("FC Bios Version                : 3.62.00")) << text;
  EXPECT_EQ(XPath(RunHost("-i 0 flash -x").out, "string(//@RiscFirmware)"), "Unknown");
}

// After a switch that marked both records, the active regions say which set runs: without them the
// update does not take the running set's memo block for the idle one's.
TEST(MemoBlock, OfTheRunningSetIsNotTakenForTheIdleOne) {
  ASSERT_EQ(Update(0, BuildImage("zolt version=2.6.0")).result, 201);
  ASSERT_EQ(RunHost("-mbiv 0 --prim").result, 0);
  InjectFault("ZDUpdateOptionRomEx2 region=0x95 status=0x2000006F");
  ASSERT_EQ(RunHost("-mbiv 0 --sec").result, 203);
  InjectFault("");
  ASSERT_EQ(ImageVersion(0), "020600");

  InjectFault(
      "ZDGetActiveRegions port=0 from=2 status=0x20000070; "
      "ZDGetOptionRomEx port=0 region=0x95 nth=3 status=0x20000070");
  const Outcome update = Update(0, BuildImage("zolt version=2.7.0"));
  InjectFault("");
  EXPECT_EQ(ImageVersion(0), update.result == 201 ? "020700" : "020600") << update;
}

// The older chips keep the version in their firmware region, which a failed read leaves zero.
TEST(MultibootVersion, OfAFirmwareRegionThatCannotBeReadIsNotZero) {
  ASSERT_EQ(RunHost("-mbiv 3").out, "020618\n");
  InjectFault("ZDGetOptionRomEx port=3 region=0x1 nth=2 status=0x20000070");
  const Outcome text = RunHost("-mbiv 3");
  EXPECT_EQ(text.result, 36);
  EXPECT_EQ(text.out, "Unable to read MBI version of HBA 3 (MXE2560)\n");
  EXPECT_FALSE(RunHost("-i 3 flash").Says("Flash Image Version            : N/A"));
}

// The memo block of a guessed set would tell another image's version.
TEST(MemoBlock, OfAGuessedSetIsNotShown) {
  ASSERT_EQ(Update(0, BuildImage("zolt version=2.6.0")).result, 201);
  ASSERT_EQ(ImageVersion(0), "020600");
  InjectFault(kRunningSetUnread);
  for (const char* line : {"-mbiv 0 --ffv", "-mbiv 0 --rec", "-mbiv 0 --mbi"}) {
    const Outcome text = RunHost(line);
    EXPECT_EQ(text.result, 36) << line;
    EXPECT_EQ(text.out, "Failed to get adapter active regions!\n") << line;
    const Outcome xml = RunHost(std::string(line) + " -x");
    EXPECT_EQ(XPath(xml.out, "//ErrorMsg"), " Failed to get adapter active regions! ") << line;
  }
  const Outcome flash = RunHost("-i 0 flash");
  EXPECT_FALSE(flash.Says("Flash Image Version")) << flash;
}

// The updates compare the adapter's components with the image's in the set that they found
// running, and read the records no more for that. The faults let the first look at the records
// succeed, and fail the next.
TEST(ComponentVersions, OfAnUpdateAreThoseOfTheSetThatRuns) {
  struct Case {
    int instance;
    const char* image;
    const char* fault;
    const char* running;  // the comparison with the set that runs
    const char* idle;     // and with the other
  };
  const Case cases[] = {
      {0, "zolt version=2.7.0 0x07=3.80",
       "ZDGetActiveRegions port=0 from=2 status=0x20000070; "
       "ZDGetOptionRomEx port=0 region=0x95 nth=1 status=0x20000070",
       "CompareFlashComponentsVersion: FC BIOS adapter=3.62.00 image=3.80.00",
       "FC BIOS adapter=3.80.00"},
      {2, "fenno",
       "ZDGetActiveRegions port=2 status=0x20000070; "
       "ZDGetOptionRomEx port=2 region=0x95 from=3 status=0x20000070",
       "CompareFennoFlashComponentsVersion: Risc Firmware adapter=9.08.02 image=9.10.11",
       "Risc Firmware adapter=9.10.11"},
  };
  TraceOnTheConsole();
  for (const auto& [instance, image, fault, running, idle] : cases) {
    RunFactorySetBesideANewerOne(instance, image);
    InjectFault(fault);
    const Outcome update = Update(instance, BuildImage(image));
    InjectFault("");
    EXPECT_THAT(update.err, HasSubstr(running)) << instance;
    EXPECT_THAT(update.err, Not(HasSubstr(idle))) << instance;
  }
}

TEST(Analysis, TellsWhetherAFileSuits) {
  WriteBytes("zolt.bin", BuildImage("zolt pldm"));
  const Outcome report = RunHost("-mbiv 0 --rpt zolt.bin");
  EXPECT_THAT(report, EndsAs(0, "Flash image file zolt.bin is compatible with HBA 0"));
  for (const char* line :
       {"MBI Version: 02.05.10", "Image Build Date: 20260314", "Number of Entries: 14",
        "Build Date: 03/14/2026", "Region Type: 0x9E", "Subsystem Device ID: 0x02E2"}) {
    EXPECT_TRUE(report.HasLine(line)) << line << report;
  }
  EXPECT_FALSE(RunHost("-mbiv 0 --chk zolt.bin").Says("Image Layout Table Info"));

  WriteText("empty.bin", "");
  EXPECT_EQ(RunHost("-mbiv 2 --chk zolt.bin").result, 451);
  EXPECT_THAT(RunHost("-mbiv 3 --chk zolt.bin -x"),
              EndsAs(121, "Unsupported option with current HBA 3"));
  // Said on the console also in XML mode, and never taken for a file that suits.
  for (const char* line : {"-mbiv 0 --chk empty.bin", "-mbiv 0 --rpt empty.bin -x"}) {
    EXPECT_THAT(RunHost(line), EndsAs(6, "Selected file (empty.bin) appears to be corrupted!"))
        << line;
  }
  EXPECT_THAT(RunHost("-mbiv 0 --chk none.bin"),
              EndsAs(1, "Unable to open boot/multi-boot image file (none.bin)!"));
  EXPECT_THAT(
      RunHost("-mbiv 0 --rpt none.bin -x"),
      EndsAs(1, "<ErrorMsg> Unable to open boot/multi-boot image file (none.bin)! </ErrorMsg>"));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

TEST(Analysis, DoesNotCallAFileForOtherCardsCompatible) {
  UseMachine("converged");
  WriteBytes("zolt.bin", BuildImage("zolt"));
  EXPECT_THAT(RunHost("-mbiv 2 --chk zolt.bin"), EndsAs(5, "Unable to find matching card type"));
}

TEST(ActiveSet, IsSwitchedToTheOneThatIsNamed) {
  const auto shown = [](const char* element) {
    return XPath(RunHost("-mbiv 0 --info -x").out, element);
  };
  EXPECT_THAT(RunHost("-mbiv 0 --sec"),
              EndsAs(0, "Verifying Secondary Image Status data... Success"));
  EXPECT_EQ(shown("//ActiveRegion"), "Secondary");
  RunHost("-mbiv 0 /prim");
  EXPECT_EQ(shown("//ActiveRegion"), "Primary");

  ForgetDeviceCalls();
  EXPECT_EQ(RunHost("-mbiv 0 --fbcprim").result, 0);
  EXPECT_THAT(WrittenRegions(), IsEmpty());
  RunHost("-mbiv 0 --nvrsec");
  EXPECT_EQ(shown("concat(//ActiveFBC, //ActiveVpdNVRam)"), "12");

  EXPECT_THAT(RunHost("-mbiv 2 --nvrprim"), EndsAs(121, "Operation not supported or disabled"));
  EXPECT_THAT(RunHost("-mbiv 3 --info -x"),
              EndsAs(-1, "Command is not supported with current adapter!"));
  InjectFault("ZDUpdateOptionRomEx2 status=0x2000006F");
  EXPECT_THAT(RunHost("-mbiv 2 --sec"),
              EndsAs(203, "Updating Adapter Secondary Image Status... Failed"));
}

// A switch that fails once it has moved the set or a copy says which runs, in text and in XML;
// one that moved nothing fails as before, and under XML with a message of its own.
TEST(ActiveSet, AFailedSwitchSaysWhatItLeftActive) {
  const auto error = [](const std::string& line) {
    return XPath(RunHost(line + " -x").out, "/Corvane/ErrorMsg");
  };
  const auto active = [] {
    InjectFault("");
    return XPath(RunHost("-mbiv 0 --info -x").out, "concat(//ActiveRegion, //ActiveVpdNVRam)");
  };
  // Both records are written in one call, the secondary one first: when the primary one is
  // refused, the secondary set is the newer.
  InjectFault("ZDUpdateOptionRomEx2 region=0x95 status=0x2000006F");
  EXPECT_THAT(RunHost("-mbiv 0 --sec"), EndsAs(203,
                                               "Updating Adapter Secondary Image Status... Failed\n"
                                               "The secondary image set is active."));
  EXPECT_EQ(active(), "Secondary1");
  InjectFault("ZDUpdateOptionRomEx2 region=0x95 status=0x2000006F");
  EXPECT_EQ(error("-mbiv 1 --sec"), " Unable to update image status records of HBA 1 (MXE2872)! ");
  EXPECT_EQ(active(), "Secondary1");
  // Nothing written: the failure, as before, and under XML its message.
  InjectFault("ZDUpdateOptionRomEx2 status=0x2000006F");
  EXPECT_THAT(RunHost("-mbiv 0 --prim"),
              EndsAs(203, "Updating Adapter Primary Image Status... Failed"));
  EXPECT_EQ(error("-mbiv 0 --prim"), " Unable to update image status records of HBA 0 (MXE2872)! ");
  EXPECT_EQ(error("-mbiv 0 --nvrsec"),
            " Unable to update aux image status records of HBA 0 (MXE2872)! ");
  EXPECT_EQ(active(), "Secondary1");
  // The aux records were written, but their check could not read them.
  InjectFault("ZDGetOptionRomEx nth=4 status=0x20000070");
  EXPECT_THAT(
      RunHost("-mbiv 0 --nvrsec"),
      EndsAs(204, "Aux Image Status... Failed\nThe secondary copy of NVRAM/VPD is in force."));
  EXPECT_EQ(active(), "Secondary2");
}

TEST(BootCodeRepair, RefitsTheRunningCopyOfEachAdapter) {
  UseMachine(R"({"cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2261"}]})");
  Update(0, BuildImage("zolt"));
  WriteFlash(2, kBootCode, BootCode(0x2261));
  StartedPort(0);
  ForgetDeviceCalls();
  EXPECT_THAT(Capture(FixAllAdaptersOptionRomBootCode),
              EndsAs(0, "Updating Adapter FC Boot Code... Success"));
  EXPECT_EQ(WrittenRegions(), (Regions{kBootCodeSecondary, kBootCode}));

  // Back to the primary set, then a switch that stops after its first record: both are marked.
  ASSERT_EQ(RunHost("-mbiv 0 --prim").result, 0);
  InjectFault("ZDUpdateOptionRomEx2 region=0x95 status=0x2000006F");
  ASSERT_EQ(RunHost("-mbiv 0 --sec").result, 203);
  InjectFault("");
  const DeviceRecord& port = StartedPort(0);
  ForgetDeviceCalls();
  EXPECT_EQ(Capture([&] { return FixAdapterOptionRomBootCode(port); }).result, 0);
  EXPECT_EQ(WrittenRegions(), Regions{kBootCodeSecondary});
}

}  // namespace
}  // namespace kavu::test
