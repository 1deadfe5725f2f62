#include <functional>

#include "flash_test.h"

namespace kavu::test {
namespace {

using namespace zdm::region;
using testing::Contains;
using testing::IsEmpty;
using testing::Not;

const Regions kPrimarySet = {0x9E,  0x07, 0x11,  0xD2,  0xD1, 0xCF, 0x13,
                             0x101, 0xD3, 0x102, 0x103, 0xBA, 0x01, 0xDF};
const Regions kSecondarySet = {0x9F,  0x09, 0x0A,  0x105, 0xF1,  0x106, 0x107,
                               0x108, 0xF0, 0x109, 0x10A, 0x10B, 0x02,  0x124};

Regions Then(Regions first, const Regions& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Bytes Trimmed(Bytes bytes, size_t cut) {
  bytes.resize(bytes.size() - cut);
  return bytes;
}

bool RunsSecondarySet() { return RunHost("-mbiv 0 --info").HasLine("Active Region: Secondary"); }

TEST(ZoltUpdate, WritesTheIdleSetAndSwitchesToIt) {
  const Bytes vpd = ReadFlash(0, kVpd0, 512);
  const Bytes nvram = StoredNvram(0);
  const Outcome first = Update(0, BuildImage("zolt version=2.6.0 0x01=9.15.2"));
  EXPECT_THAT(first, EndsAs(201, kReboot));
  EXPECT_EQ(WrittenRegions(), Then(kSecondarySet, {0x96, 0x95, 0x126, 0x125}));
  EXPECT_THAT(DeviceCalls("ZDOnlineActivate"), IsEmpty());
  for (const char* line :
       {"Validating Flash Image File... Success", "BIOS version: 03.70.00",
        "EFI Exp. version: 04.22.00", "Verifying Adadpter FC Boot Code... Success",
        "Updating Adapter PEP Board Configs version 3.2.a... Success",
        "Updating Adapter FC RISC Fw version 09.15.02... Success",
        "Updating Adapter Secondary Aux Image Status... Success"}) {
    EXPECT_TRUE(first.HasLine(line)) << line << first;
  }
  EXPECT_EQ(ImageVersion(1), "020600");
  EXPECT_EQ(ReadFlash(0, kVpd0, 512), vpd);
  EXPECT_EQ(StoredNvram(0), nvram);
  const Bytes pep = ReadFlash(0, kPepBoardConfigSecondary, 512);
  EXPECT_EQ(ByteView(pep).U16(264), 0x02E2);

  // Nothing that needs a reboot changes this time. The image comes in a package.
  EXPECT_THAT(Update(0, BuildImage("zolt pldm version=2.7.1 0x01=9.16.0")), EndsAs(0, kSaved));
  EXPECT_EQ(WrittenRegions(), Then(kPrimarySet, {0x95, 0x96, 0x125, 0x126}));
  EXPECT_EQ(DeviceCalls("ZDOnlineActivate").size(), 1u);
  EXPECT_EQ(ImageVersion(0), "020701");
}

// Each write in turn fails, stores other bytes, or is the last thing that the process does.
class InterruptedZoltUpdate : public testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(InterruptedZoltUpdate, LeavesAWholeSetActive) {
  const auto [effect, nth] = GetParam();
  if (nth == 1 && effect == std::string("corrupt")) return;  // the signature is not read back
  const std::string old_version = ImageVersion(0);
  InjectFault(Format("ZDUpdateOptionRomEx2 nth=%d %s", nth, effect));
  const Outcome update = Update(0, BuildImage("zolt version=9.9.9"));
  const Regions written = WrittenRegions();
  InjectFault("");

  EXPECT_NE(update.result, 0);
  EXPECT_NE(update.result, 201);
  EXPECT_FALSE(update.Says("Flash update complete")) << update;
  for (const uint32_t running : kPrimarySet) EXPECT_THAT(written, Not(Contains(running)));
  const bool switched = RunsSecondarySet();
  EXPECT_TRUE(!switched || nth > std::ssize(kSecondarySet));
  EXPECT_EQ(ImageVersion(0), switched ? "090909" : old_version);
  if (update.result != -1) {
    EXPECT_EQ(DeviceCalls("ZDEndFlashUpdate").size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, InterruptedZoltUpdate,
                         testing::Combine(testing::Values("partial", "corrupt", "die-after"),
                                          testing::Range(1, 19)));

TEST(ZoltUpdate, AfterOneThatMarkedBothSetsRecordsItsOwnVersion) {
  InjectFault("ZDUpdateOptionRomEx2 region=0x95 status=0x2000006F");
  ASSERT_EQ(Update(0, BuildImage("zolt version=8.8.8")).result, 203);
  InjectFault("");
  ASSERT_TRUE(RunsSecondarySet());
  EXPECT_THAT(Update(0, BuildImage("zolt version=9.9.9")), EndsAs(0, kSaved));
  EXPECT_THAT(WrittenRegions(), Not(Contains(kMemoBlockSecondary)));
  EXPECT_EQ(ImageVersion(0), "090909");
}

// With the secondary set running, a record that says which set runs could not be read: the idle
// set's memo block is not guessed, so the running set's is not overwritten, and the set stays.
TEST(ZoltUpdate, WritesNoMemoBlockWhenTheRunningSetCannotBeRead) {
  ASSERT_EQ(Update(0, BuildImage("zolt version=8.8.8")).result, 201);
  ASSERT_TRUE(RunsSecondarySet());
  InjectFault("ZDGetOptionRomEx port=0 region=0x96 status=0x20000070");
  const Outcome run = Update(0, BuildImage("zolt version=9.9.9"));
  InjectFault("");
  EXPECT_THAT(run, EndsAs(526, "Flash update failed with HBA 0 (MXE2872). Error 526!"));
  EXPECT_THAT(WrittenRegions(), Not(Contains(kMemoBlockSecondary)));
  EXPECT_TRUE(RunsSecondarySet());
  EXPECT_EQ(ImageVersion(0), "080808");
}

TEST(ZoltUpdate, WritesNothingFromAWrongFile) {
  const Bytes good = BuildImage("zolt");
  MultibootImage oversize = Multiboot(Generation::kZolt);
  oversize.Contents(kFcSoftRom).resize(0x10001);
  MultibootImage no_room_for_table = Multiboot(Generation::kZolt);
  no_room_for_table.Contents(kBootCode).resize(0x40000);
  MultibootImage unfit = Multiboot(Generation::kZolt);
  unfit.Contents(kFirmwarePreload)[0] ^= 1;
  Bytes header_only = BuildImage("zolt pldm");
  header_only.resize(*ByteView(header_only).U16(17));
  // Components damaged as read, which nothing may seal again, and boot code of another vendor.
  const auto spoilt = [](uint32_t region, const std::function<void(Bytes&)>& spoil) {
    MultibootImage image = Multiboot(Generation::kZolt);
    spoil(image.Contents(region));
    return image.Build();
  };
  constexpr char kIncorrectFile[] = "Incorrect flash image file for HBA 0";
  const std::tuple<Bytes, int, const char*> cases[] = {
      {spoilt(kRiscFirmware, [](Bytes& firmware) { firmware[200] ^= 1; }), 522, kIncorrectFile},
      {spoilt(kRiscFirmware, [](Bytes& firmware) { firmware.resize(3000); }), 522, kIncorrectFile},
      {spoilt(kBootCode, [](Bytes& boot_code) { boot_code[0x400] ^= 1; }), 522, kIncorrectFile},
      {spoilt(kBootCodeExpansion, [](Bytes& boot_code) { boot_code[0x400] ^= 1; }), 522,
       kIncorrectFile},
      {spoilt(kBootCode, [](Bytes& boot_code) { boot_code = WithForeignEfi(boot_code); }), 522,
       kIncorrectFile},
      {Bytes(4096, 0x5A), 450, "File signature or layout does not match with HBA 0"},
      {BuildImage("zolt board=0x1077:0x0001"), 34, "Incorrect flash image for HBA 0"},
      // Cut short, also in the last component, of a region that no check knows.
      {Trimmed(good, 300), 33, "Selected file (new.bin) appears to be corrupted!"},
      {Trimmed(spoilt(0x77, [](Bytes& unknown) { unknown = Bytes(4096, 0x11); }), 100), 33,
       "Selected file (new.bin) appears to be corrupted!"},
      {oversize.Build(), 34, "(Region size mismatched)!"},
      {no_room_for_table.Build(), 34, "(Region size mismatched)!"},
      {unfit.Build(), 521, "Failed to modify flash image file 'new.bin'!"},
      {header_only, 33, "Selected file (new.bin) appears to be corrupted!"},
      {Bytes(0x20000), 450, "File signature"},
      {Bytes(32 * 1024 * 1024 + 1), 33, "Selected file (new.bin) appears to be corrupted!"},
  };
  for (const auto& [image, result, text] : cases) {
    EXPECT_THAT(Update(0, image), EndsAs(result, text));
    EXPECT_THAT(WrittenRegions(), IsEmpty()) << text;
  }
  // Neither is a regular file, so the line is refused before any device is looked at.
  EXPECT_THAT(RunHost("-b 0 /dev/zero"),
              EndsAs(134, "Selected file (/dev/zero) appears to be corrupted!"));
  EXPECT_THAT(RunHost("-b 0 ."), EndsAs(134, "Selected file (.) appears to be corrupted!"));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

TEST(ZoltUpdate, IgnoresWhatFollowsTheLastComponent) {
  const Bytes good = BuildImage("zolt");
  Bytes twice = good;
  twice.insert(twice.end(), good.begin(), good.end());
  for (const Bytes& image : {twice, Resized(good, good.size() + 1)}) {
    EXPECT_TRUE(Update(0, image).Says("Flash update complete."));
    const Bytes firmware = Multiboot(Generation::kZolt).Contents(kRiscFirmware);
    const uint32_t written = RunsSecondarySet() ? kRiscFirmwareSecondary : kRiscFirmware;
    EXPECT_EQ(ReadFlash(0, written, firmware.size()), firmware);
  }
}

TEST(ZoltAnalysis, CallsAFileCompatibleOnlyIfTheUpdateTakesIt) {
  const Bytes good = BuildImage("zolt");
  WriteBytes("new.bin", good);
  EXPECT_THAT(RunHost("-mbiv 0 --chk new.bin"), EndsAs(0, "new.bin is compatible with HBA 0"));
  const Bytes truncated(good.begin(), good.end() - 300);
  MultibootImage damaged = Multiboot(Generation::kZolt);
  damaged.Contents(kBootCode)[0x400] ^= 1;
  ForgetDeviceCalls();
  const std::tuple<Bytes, int, const char*> cases[] = {
      {truncated, 33, "Selected file (new.bin) appears to be corrupted!"},
      {damaged.Build(), 522, "Incorrect flash image file for HBA 0"},
  };
  for (const auto& [image, result, text] : cases) {
    WriteBytes("new.bin", image);
    for (const char* words : {"-b 0 new.bin", "-mbiv 0 --chk new.bin", "-mbiv 0 --rpt new.bin"}) {
      const Outcome outcome = RunHost(words);
      EXPECT_THAT(outcome, EndsAs(result, text)) << words;
      EXPECT_FALSE(outcome.Says("is compatible")) << outcome;
    }
  }
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

TEST(ZoltUpdate, StopsBeforeTheSwitchWhenTheAdapterRefuses) {
  const std::tuple<const char*, int, const char*> cases[] = {
      {"ZDGetFlashUpdateCapabilities status=0x20000066", 1203, "Option is unsupported with HBA 0"},
      {"ZDStartFlashUpdate status=0x200000C0", 525, "please wait 15 minutes"},
      {"ZDGetOptionRomLayout", 38, "Unable to validate flash layout tables of HBA 0"},
      {"ZDGetActiveRegions status=0x20000066; ZDGetOptionRomEx region=0x95 status=0x2000006F", 36,
       "Failed to get adapter active regions!"},
      {"ZDGetOptionRomEx region=0xBA status=0x2000006F", 36, "Unable to read FC Brd config region"},
      {"ZDSendFlashUpdateFWAttributes", 459, "Error 459!"},
      {"ZDUpdateOptionRomEx2 region=0xF0 status=0x20000113", 467, "Error 467!"},
      {"ZDUpdateOptionRomEx2 region=0xF1 corrupt", 512, "Verifying Adapter PEP FW... Failed"},
  };
  for (const auto& [fault, result, text] : cases) {
    InjectFault(fault);
    EXPECT_THAT(Update(0, BuildImage("zolt")), EndsAs(result, text));
    InjectFault("");
    EXPECT_FALSE(RunsSecondarySet()) << fault;
  }
  EXPECT_THAT(Flash("0 -rg boot new.bin", BuildImage("zolt only=0x07")),
              EndsAs(450, "File signature"));
  MultibootImage small = Multiboot(Generation::kZolt);
  small.components = {{kBootCode}};
  EXPECT_THAT(Flash("0 -rg boot new.bin", small.Build()), EndsAs(34, "Error 34!"));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

// A read that Zolt and Fenno online need before their first write is told as a read that failed,
// never as an option that the adapter lacks or a layout without the region, in text and XML; the
// set that ran stays active. Port 2 is a Fenno.
TEST(OnlineUpdate, TellsAFailedReadBeforeItsFirstWriteAsOne) {
  const std::tuple<int, const char*, const char*, int, const char*> cases[] = {
      {0, "zolt", "ZDGetFlashUpdateCapabilities status=0x20000070", 9,
       "Unable to read flash update capabilities of HBA 0 (MXE2872)!"},
      // The first asks whether the update may go online.
      {2, "fenno", "ZDGetFlashUpdateCapabilities port=2 nth=2 status=0x20000070", 9,
       "Unable to read flash update capabilities of HBA 2 (MXE2740)!"},
      // The versions of the set that runs: measured, then read.
      {0, "zolt", "ZDGetOptionRomEx region=0x102 nth=1 status=0x20000070", 36,
       "Unable to get flash components version of HBA 0 (MXE2872)!"},
      {0, "zolt", "ZDGetOptionRomEx region=0x102 nth=2 status=0x20000070", 36,
       "Unable to get flash components version of HBA 0 (MXE2872)!"},
      {2, "fenno", "ZDGetOptionRomEx port=2 region=0xd3 nth=3 status=0x20000070", 36,
       "Unable to get flash components version of HBA 2 (MXE2740)!"},
  };
  for (const auto& [instance, image, fault, result, text] : cases) {
    for (const bool xml : {false, true}) {
      SCOPED_TRACE(std::string(fault) + (xml ? " -x" : ""));
      const std::string version = ImageVersion(instance);
      InjectFault(fault);
      const Outcome run =
          Flash(Format("%d new.bin%s", instance, xml ? " -x" : ""), BuildImage(image));
      InjectFault("");
      EXPECT_EQ(run.result, result) << run;
      if (xml) {
        EXPECT_EQ(XPath(run.out, "normalize-space(//ErrorMsg)"), text) << run;
      } else {
        EXPECT_TRUE(run.HasLine(text)) << run;
      }
      EXPECT_THAT(WrittenRegions(), IsEmpty());
      EXPECT_EQ(ImageVersion(instance), version);
    }
  }
}

TEST(ZoltUpdate, TellsHowTheActivationWent) {
  ASSERT_EQ(Update(0, BuildImage("zolt")).result, 201);
  const std::tuple<const char*, int, const char*, size_t> cases[] = {
      {"ZDOnlineActivate* times=29 status=0x20000075", 0, kSaved, 30},
      {"ZDOnlineActivate* status=0x20000067", 524, "Error 524!", 30},
      {"ZDOnlineActivate* status=0x20000063", 523, kReboot, 1},
      {"ZDOnlineActivate* status=0x20000100", 201, kReboot, 1},
      {"ZDEndFlashUpdate after status=0x20000075", 534,
       "Unable to close the flash update session of HBA 0 (MXE2872)!", 0},
  };
  for (const auto& [fault, result, text, tries] : cases) {
    InjectFault(fault);
    EXPECT_THAT(Update(0, BuildImage("zolt")), EndsAs(result, text)) << fault;
    EXPECT_EQ(DeviceCalls("ZDOnlineActivate").size(), tries) << fault;
  }
}

TEST(ZoltUpdate, PassesOverWhatIsNotForThisAdapter) {
  UseMachine(R"({"cards": [{"device": "0x2281", "flash": {"regions": {"0x103": null}}}]})");
  MultibootImage image = Multiboot(Generation::kZolt);
  image[kMpiFirmware].card_types = 2;
  image.Remove(kFcBoardConfig);
  ASSERT_EQ(Update(0, image.Build()).result, 201);
  for (const uint32_t region : {0xF0, 0x10A, 0x10B, 0x126}) {
    EXPECT_THAT(WrittenRegions(), Not(Contains(region)));
  }
}

// The copy of a component, or a record that the walk is followed by.
class ZoltLayoutLacking : public testing::TestWithParam<const char*> {};

TEST_P(ZoltLayoutLacking, WritesNothing) {
  UseMachine(Format(R"({"cards": [{"device": "0x2281", "flash": {"regions": {"%s": null}}}]})",
                    GetParam()));
  EXPECT_THAT(Update(0, BuildImage("zolt")), EndsAs(34, "(Region size mismatched)!"));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Each, ZoltLayoutLacking,
                         testing::Values("0x10A", "0x124", "0x95", "0x96", "0x125", "0x126"));

TEST(ZoltUpdate, NeedsTheAuxRecordsOnlyForTheBoardConfiguration) {
  UseMachine(R"({"cards": [{"device": "0x2281", "flash": {"regions": {"0x126": null}}}]})");
  MultibootImage image = Multiboot(Generation::kZolt);
  image.Remove(kFcBoardConfig);
  EXPECT_THAT(Update(0, image.Build()), EndsAs(201, kReboot));
  const Regions written = WrittenRegions();
  EXPECT_EQ(Regions(written.end() - 2, written.end()), (Regions{0x96, 0x95}));
}

// The update's lists have twenty slots. The image names its components by the primary codes, and
// the list of the set to be written lists the memo block by a code of its own.
TEST(ZoltUpdate, TracesThePrimaryCodesAndTheSetThatItWrites) {
  const Regions primary = {0x9E,  0x07, 0x11, 0xD2, 0xD1, 0xCF,  0x13, 0x101, 0xD3, 0x102,
                           0x103, 0xBA, 0x01, 0xDF, 0x95, 0x125, 0,    0,     0,    0};
  const Regions secondary = {0x9F,  0x09,  0x0A, 0x105, 0xF1, 0x106, 0x107, 0x108, 0xF0, 0x109,
                             0x10A, 0x10B, 0x02, 0x211, 0x96, 0x126, 0,     0,     0,    0};
  TraceOnTheConsole();
  const Outcome first = Update(0, BuildImage("zolt version=2.6.0"));
  ASSERT_EQ(first.result, 201) << first;
  EXPECT_EQ(TracedSequence(first, "ILT Region to match"), primary);
  EXPECT_EQ(TracedSequence(first, "Region to be updated"), secondary);
  // The header check lists the regions of its own list that the image holds for the adapter.
  Regions found;
  for (const std::string& line : Lines(first.err)) {
    if (line.find("ValidateZoltILTImageHeader: Region to update ") == std::string::npos) continue;
    found.push_back(std::stoul(line.substr(line.rfind("0x")), nullptr, 16));
  }
  EXPECT_EQ(found, (Regions{0x9E, 0x07, 0xD3, 0xD1, 0x01}));
  const Outcome second = Update(0, BuildImage("zolt pldm version=2.7.1"));
  EXPECT_EQ(TracedSequence(second, "Region to be updated"), primary);
}

TEST(ZoltUpdate, OnlyAnalysesWhenFirmwareIsSecured) {
  SetSetting("node.hba.securedfw.flash.enable", "1");
  EXPECT_THAT(Update(0, BuildImage("zolt")), EndsAs(0, "new.bin is compatible with HBA 0"));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

TEST(ZoltUpdate, WritesFirmwareAloneIntoTheRunningSet) {
  const Bytes firmware = BuildImage("zolt only=0x01 0x01=9.20.0");
  EXPECT_THAT(Flash("0 -rg fw2800 new.bin", firmware),
              EndsAs(0, "Firmware update completed successfully"));
  EXPECT_EQ(ReadFlash(0, kRiscFirmware, firmware.size()), firmware);
  ASSERT_EQ(RunHost("-mbiv 0 --sec").result, 0);
  Flash("0 -rg fw2800 new.bin", firmware);
  EXPECT_EQ(WrittenRegions(), Regions{kRiscFirmwareSecondary});
  // A switch that stops after its first record leaves both marked, and the newer set runs.
  ASSERT_EQ(RunHost("-mbiv 0 --prim").result, 0);
  InjectFault("ZDUpdateOptionRomEx2 region=0x95 status=0x2000006F");
  ASSERT_EQ(RunHost("-mbiv 0 --sec").result, 203);
  InjectFault("");
  ASSERT_TRUE(RunsSecondarySet());
  Flash("0 -rg fw2800 new.bin", firmware);
  EXPECT_EQ(WrittenRegions(), Regions{kRiscFirmwareSecondary});

  Bytes oversize = firmware;
  oversize.resize(0x80001);
  for (const Bytes& wrong :
       {oversize, BuildImage("fenno only=0x01"), Flipped(firmware, 200), Resized(firmware, 3000)}) {
    EXPECT_THAT(Flash("0 -rg fw2800 new.bin", wrong),
                EndsAs(34, "Unable to update firmware of HBA 0"));
    EXPECT_THAT(WrittenRegions(), IsEmpty());
  }
}

// A session that the adapter would not close blocks every later update of the card until it
// lapses, so the close is asked again; only one that stays open is the run's failure, and the next
// update then finds it open.
struct SessionCase {
  const char* words;
  const char* image;
  int unclosed;
  int blocked;
};

class ZoltSession : public testing::TestWithParam<SessionCase> {};

INSTANTIATE_TEST_SUITE_P(Roads, ZoltSession,
                         testing::Values(SessionCase{"0 new.bin", "zolt", 534, 525},
                                         SessionCase{"0 -rg fw2800 new.bin",
                                                     "zolt only=0x01 0x01=9.20.0", 34, 34}));

TEST_P(ZoltSession, IsClosedThoughTheFirstCloseFails) {
  const SessionCase& c = GetParam();
  const Bytes image = BuildImage(c.image);
  for (const char* fault : {"ZDEndFlashUpdate nth=1 status=0x20000070", ""}) {
    InjectFault(fault);
    const Outcome closed = Flash(c.words, image);
    EXPECT_THAT(closed.result, testing::AnyOf(0, 201)) << fault << closed;
    EXPECT_THAT(WrittenRegions(), Not(IsEmpty())) << fault;
    EXPECT_EQ(DeviceCalls("ZDEndFlashUpdate").size(), *fault ? 2u : 1u) << fault;
  }

  InjectFault("ZDEndFlashUpdate status=0x20000070");
  const Outcome unclosed = Flash(c.words, image);
  EXPECT_EQ(unclosed.result, c.unclosed) << unclosed;
  InjectFault("");
  const Outcome next = Flash(c.words, image);
  EXPECT_EQ(next.result, c.blocked) << next;
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

}  // namespace
}  // namespace kavu::test
