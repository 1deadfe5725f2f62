// -pcl, --ufc and the exports that write only newer tables.
#include "factory/config_updates.h"
#include "factory/factory_test.h"
#include "support/images/multiboot.h"

namespace kavu::test {
namespace {

constexpr uint32_t kOlder = 0x01020200, kSame = 0x01020300, kNewer = 0x01030000;
constexpr char kWritten[] = "Successful, please reboot for the change to take effect.";

Outcome Pcl(const std::string& words, const std::string& file) {
  WriteText("pep.dat", file);
  ForgetDeviceCalls();
  return RunHost("-pcl " + words);
}

TEST(PepTable, IsWrittenOnlyWhenNewerOrForced) {
  EXPECT_THAT(Pcl("2 pep.dat", PepFile(kOlder)),
              EndsAs(213, "Update not needed. HBA 2 (MXE2740) already has latest version.\n"));
  EXPECT_THAT(Pcl("2 pep.dat", PepFile(kSame)),
              EndsAs(214, "Update not needed. HBA 2 (MXE2740) already has up-to-date version.\n"));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
  EXPECT_THAT(Lines(Pcl("2 pep.dat", PepFile(kNewer)).out),
              ElementsAre("Updating PEP board config of HBA 2 - MXE2740...", "Success", kWritten));
  EXPECT_EQ(RunHost("-pcl 2 --version").out, "HBA 2 (MXE2740): PEP board cfg version=1.3.0.0\n");
  EXPECT_THAT(Lines(Pcl("2 pep.dat --force", PepFile(kOlder)).out),
              ElementsAre("Updating PEP board config of HBA 2 - MXE2740...", "Success"));
}

// A chip without the table says so, in place of ending in silence.
TEST(PepTable, AChipWithoutItSaysSo) {
  UseMachine("legacy");
  const Outcome run = RunHost("-pcl 0 --version");
  EXPECT_EQ(run.result, 7);
  EXPECT_EQ(run.out, "Command not supported  with HBA 0 (MXA2342)\n");

  // Under XML the document fails as the line does, with its one status block.
  UseMachine("lab");
  const Outcome xml = RunHost("-pcl 3 --version -x");
  EXPECT_EQ(xml.result, 7);
  EXPECT_THAT(xml.out, testing::HasSubstr("<Status> 1 </Status>"));
  EXPECT_THAT(xml.out, testing::HasSubstr(
                           "<ErrorMsg> Command not supported  with HBA 3 (MXE2560) </ErrorMsg>"));
  EXPECT_EQ(Occurrences(xml.out, "<Status>"), 1) << xml;
  EXPECT_EQ(Occurrences(xml.out, "<?xml"), 1) << xml;
}

TEST(PepTable, ABadFileIsToldOnceAndIsNotCalledOld) {
  const struct {
    const char* words;
    std::string file;
    int result;
    const char* out;
  } cases[] = {
      {"2 absent", "", 1, "Unable to open file 'absent' for reading!\n"},
      {"2 pep.dat", PepFile(kNewer, 1), 35,
       "Incorrect PEP board config file for HBA 2 (MXE2740)!\n"},
      {"2 pep.dat", PepFile(kNewer) + "Subsystem Device ID [0-FFFFh] = 1\n", 11,
       "Incorrect file for HBA 2 (MXE2740) (ssvid or ssvid)!\n"},
      {"1 pep.dat", PepFile(kNewer), 215,
       "Flash update is unsupported or disabled with current HBA 1 (MXE2872)!\n"},
      {"1 pep.dat --force", PepFile(kNewer), 215,
       "Flash update is unsupported or disabled with current HBA 1 (MXE2872)!\n"},
      {"3 pep.dat", PepFile(kNewer), 8,
       "Operation not supported or disabled with current HBA 3 (MXE2560)!\n"},
      {"2 save pep.dat", "", 136, "This feature is not available or disabled!\n"},
      {"all /version", "", 136, "This feature is not available or disabled!\n"},
  };
  for (const auto& [words, file, result, out] : cases) {
    const Outcome run = Pcl(words, file);
    EXPECT_EQ(run.result, result) << words;
    EXPECT_EQ(run.out, out) << words;
    EXPECT_THAT(WrittenRegions(), IsEmpty());
  }
}

// A port through which the table cannot be written is named, also in XML, and nothing is written.
TEST(PepTable, APortThatCannotTakeItSaysSoInXml) {
  const std::pair<const char*, const char*> cases[] = {
      {"1 pep.dat -x", "Flash update is unsupported or disabled with current HBA 1 (MXE2872)!"},
      {"3 pep.dat -x", "Operation not supported or disabled with current HBA 3 (MXE2560)!"},
  };
  for (const auto& [words, says] : cases) {
    const Outcome run = Pcl(words, PepFile(kNewer, kZoltPepSignature));
    EXPECT_EQ(XPath(run.out, "normalize-space(//Status)"), "1") << run;
    EXPECT_EQ(XPath(run.out, "normalize-space(//ErrorMsg)"), says) << run;
    EXPECT_THAT(WrittenRegions(), IsEmpty());
  }
  EXPECT_EQ(RunHost("-pcl 0 --version").out, "HBA 0 (MXE2872): PEP board cfg version=1.2.3.0\n");
}

// Under XML the write's own document tells its end, and no line follows it.
TEST(PepTable, AWriteIsToldInOneDocumentUnderXml) {
  const Outcome written = Pcl("2 pep.dat -x", PepFile(kNewer));
  EXPECT_EQ(written.result, 0) << written;
  EXPECT_EQ(XPath(written.out,
                  "concat(count(//Status), normalize-space(//Status), '/', "
                  "normalize-space(//Reboot))"),
            "10/1")
      << written;
  InjectFault("ZDUpdateOptionRomEx2 status=0x20000075");
  const Outcome refused = Pcl("0 pep.dat -x", PepFile(kNewer + 1, kZoltPepSignature));
  InjectFault("");
  EXPECT_EQ(refused.result, 211) << refused;
  EXPECT_EQ(XPath(refused.out, "normalize-space(//ErrorMsg)"),
            "Unable to update PEP Board Config of HBA 0. Error 0x20000075 (Request failed)!")
      << refused;
  EXPECT_EQ(RunHost("-pcl 0 --version").out, "HBA 0 (MXE2872): PEP board cfg version=1.2.3.0\n");
}

// The adapter's version, or the records that say which of its copies is in use, could not be
// read: that is said, and nothing is written on the strength of a version not read.
TEST(PepTable, AVersionThatCannotBeReadFailsTheUpdate) {
  const char* faults[] = {
      "ZDGetOptionRomEx port=0 region=0xCF status=0x20000070",
      "ZDGetOptionRomEx port=0 region=0x95 nth=1 status=0x20000070",
  };
  for (const char* fault : faults) {
    WriteText("pep.dat", PepFile(kNewer, kZoltPepSignature));
    InjectFault(fault);
    const Outcome run = Pcl("0 pep.dat", PepFile(kNewer, kZoltPepSignature));
    InjectFault("");
    EXPECT_EQ(run.result, 8) << fault;
    EXPECT_EQ(run.out, "Unable to read PEP board cfg version of HBA instance 0 (MXE2872)\n")
        << fault;
    EXPECT_THAT(WrittenRegions(), IsEmpty()) << fault;
  }
}

// A card whose secondary copies run holds its table there, whole: its version is read and the
// newer file written, not taken as already in place.
TEST(PepTable, IsReadFromTheCopyInUse) {
  UseMachine(R"({"cards": [{"device": "0x2281", "ports": 2, "flash": {
      "image_status": {"primary": {"active": false}, "secondary": {"active": true}},
      "aux_status": {"primary": {"active": false}, "secondary": {"active": true}}}}]})");
  EXPECT_EQ(RunHost("-pcl 0 --version").out, "HBA 0 (MXE2872): PEP board cfg version=1.2.3.0\n");
  EXPECT_THAT(Lines(Pcl("0 pep.dat", PepFile(kNewer, kZoltPepSignature)).out),
              ElementsAre("Updating PEP board config of HBA 0 - MXE2872...", "Success", kWritten));
  EXPECT_EQ(RunHost("-pcl 0 --version").out, "HBA 0 (MXE2872): PEP board cfg version=1.3.0.0\n");
}

TEST(PepTable, OnAllAdaptersEveryCardMustEndWithTheFilesVersion) {
  EXPECT_EQ(Pcl("all pep.dat", PepFile(kNewer, kZoltPepSignature)).result, 0);
  EXPECT_THAT(WritingPorts(), testing::UnorderedElementsAre(0, 2));
  EXPECT_EQ(Pcl("all pep.dat", PepFile(kNewer, kZoltPepSignature)).result, 0);
  EXPECT_EQ(Pcl("all pep.dat", PepFile(kSame, kZoltPepSignature)).result, 211);
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

TEST(Payloads, AreLookedUpForEachBoard) {
  WriteText("x1077x0299/pep.dat", PepFile(kNewer));
  EXPECT_EQ(Factory("all --pcld pep.dat -fnn").result, 211);  // the Zolt card has none
  EXPECT_THAT(WritingPorts(), ElementsAre(2));

  WriteText(InstalledFile("x1077x02E2/pep.dat"), PepFile(kNewer, kZoltPepSignature));
  WriteText("x1077x02E2/fbc.dat", NextVersion("fbc28xx.dat", "Board Config Checksum"));
  Discover();
  ForgetDeviceCalls();
  EXPECT_THAT(Capture([] { return KAVU_UpdatePEPBoardConfigFromFileToAllHBAs("pep.dat", 9); }),
              EndsAs(0, kWritten));
  EXPECT_THAT(Capture([] { return KAVU_UpdateFCBoardCfgTableFromFileToAllHBAs("fbc.dat", 9); }),
              EndsAs(0, kWritten));
  EXPECT_THAT(WrittenRegions(), ElementsAre(kPepBoardConfig, kFcBoardConfig));
  EXPECT_EQ(
      Capture([] { return KAVU_UpdateFCBoardCfgTableFromFileToAllHBAs("fbc.dat", 7); }).result,
      360);
}

class ConfigUpdates : public testing::Test {
 protected:
  void SetUp() override {
    UseCard("0x2261", R"("ports": 2)");
    WriteText("x1077x0299/PEP27BC.dat", PepFile(kNewer));
    WriteText("x1077x0299/X27FWA.dat", NextVersion("pfwa27xx.dat", "Preload Checksum"));
    WriteText("x1077x0299/X27FBC.dat", NextVersion("fbc27xx.dat", "Board Config Checksum"));
  }

  static Outcome WithoutImage(AdapterFamily family = AdapterFamily::k27xx) {
    ForgetDeviceCalls();
    return Capture([=] { return DoConfigUpdatesAllHBAs("", false, family); });
  }
};

TEST_F(ConfigUpdates, WriteTheAreasOnceAndThenTheImage) {
  WriteBytes("new.bin", Multiboot(Generation::kFenno).Build());
  const Outcome run = Factory("all --ufc new.bin -fnn");
  EXPECT_THAT(run, EndsAs(201, "Checking Fw preload version of HBA 0 (MXE2740)...\n"));
  const Regions written = WrittenRegions();
  ASSERT_GT(written.size(), 3);
  EXPECT_THAT(Regions(written.begin(), written.begin() + 3),
              ElementsAre(kPepBoardConfig, kFirmwarePreload, kFcBoardConfig));
  EXPECT_THAT(WritingPorts(), ElementsAre(0));
  // On one port only the areas count as an update.
  const Outcome again = Factory("0 --ufc new.bin -fnn -x");
  EXPECT_THAT(again, EndsAs(0, "already has up-to-date version."));
}

TEST_F(ConfigUpdates, TellWhenThereIsNothingToDo) {
  Discover();
  EXPECT_EQ(WithoutImage().result, 201);
  EXPECT_THAT(WithoutImage(), EndsAs(215, "No update required (Latest version)\n"));
  EXPECT_THAT(WithoutImage(AdapterFamily::k28xx), EndsAs(7, "Update aborted (Unsupported HBA)!\n"));

  WriteText("x1077x0299/X27FWA.dat", "not a table");
  const Outcome failed = WithoutImage();
  EXPECT_EQ(failed.result, 34);
  EXPECT_FALSE(failed.Says("No update required")) << failed;
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

// A preload payload whose own checksum is wrong is told as a file with bad data, not as a version
// that could not be read.
TEST_F(ConfigUpdates, TellAPreloadFileWhoseChecksumIsWrong) {
  Discover();
  WriteText("x1077x0299/X27FWA.dat",
            Edited(NextVersion("pfwa27xx.dat", "Preload Checksum"), "Preload Checksum", "1"));
  const Outcome failed = WithoutImage();
  EXPECT_EQ(failed.result, 34) << failed;
  EXPECT_TRUE(failed.Says("Selected file has invalid data (")) << failed;
  EXPECT_FALSE(failed.Says("Unable to read Fw preload version")) << failed;
  EXPECT_THAT(WrittenRegions(), ElementsAre(kPepBoardConfig));
}

// Over all adapters under -x, the line of a payload table that failed is the one status's message.
TEST_F(ConfigUpdates, OverAllAdaptersTellATableThatFailedInTheOneStatus) {
  WriteBytes("new.bin", Multiboot(Generation::kFenno).Build());
  InjectFault("ZDGetOptionRomEx port=0 region=0x13 status=0x20000070");
  const Outcome run = Factory("all --ufc new.bin -fnn -x");
  InjectFault("");
  EXPECT_EQ(run.result, 34) << run;
  EXPECT_EQ(XPath(run.out,
                  "concat(count(//Status), normalize-space(//Status), '/', "
                  "normalize-space(//ErrorMsg))"),
            "11/Unable to read Fw preload version of HBA instance 0 (MXE2740)")
      << run;
  EXPECT_THAT(WritingPorts(), ElementsAre(0));  // the PEP board config before it
}

// Without a family's switch, each adapter refuses the image in a line, which the one status under
// -x carries too.
TEST(ConfigUpdatesWithoutAFamily, TellEachRefusalInTheOneStatus) {
  UseMachine("lab");
  WriteBytes("new.bin", Multiboot(Generation::kZolt).Build());
  const std::string refusals =
      "Operation not supported or disabled with current HBA 0 (MXE2872)! Operation not supported "
      "or disabled with current HBA 2 (MXE2740)! Operation not supported or disabled with current "
      "HBA 3 (MXE2560)!";
  const Outcome text = Factory("all --ufc new.bin");
  EXPECT_EQ(text.result, 34) << text;
  EXPECT_EQ(LinesWith(text, "Operation not supported").size(), 3U) << text;
  const Outcome xml = Factory("all --ufc new.bin -x");
  EXPECT_EQ(xml.result, 34) << xml;
  EXPECT_EQ(XPath(xml.out,
                  "concat(count(//Status), normalize-space(//Status), '/', "
                  "normalize-space(//ErrorMsg))"),
            "11/" + refusals)
      << xml;
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

// A board whose ids cannot be read is named, and neither its payload files nor the image are
// written to it, through any of its ports.
TEST_F(ConfigUpdates, LeaveABoardWhoseIdsCannotBeRead) {
  WriteBytes("new.bin", Multiboot(Generation::kFenno).Build());
  const std::pair<const char*, int> lines[] = {{"all --pcld PEP27BC.dat -fnn", 211},
                                               {"all --ufc new.bin -fnn", 34}};
  for (const auto& [words, result] : lines) {
    InjectFault("ZDGetVariableValue port=0 status=0x20000070");
    const Outcome run = Factory(words);
    InjectFault("");
    EXPECT_EQ(run.result, result) << run;
    EXPECT_TRUE(run.HasLine("Unable to read NVRAM of HBA 0 (MXE2740)!")) << run;
    EXPECT_FALSE(run.Says("does not need to be upgraded")) << run;
    EXPECT_THAT(WrittenRegions(), IsEmpty()) << words;
  }
}

// A read that a payload update could not make, what it then says, and the tables written before
// it, where the board's update stops.
struct UnreadCase {
  const char* fault;
  const char* says;
  Regions written;
};

class ConfigUpdatesWithAReadFailing : public ConfigUpdates,
                                      public testing::WithParamInterface<UnreadCase> {};

INSTANTIATE_TEST_SUITE_P(
    Reads, ConfigUpdatesWithAReadFailing,
    testing::Values(
        UnreadCase{"ZDGetOptionRomEx port=0 region=0xCF nth=1 status=0x20000070",
                   "Unable to read PEP board cfg version of HBA instance 0 (MXE2740)",
                   {}},
        UnreadCase{"ZDGetOptionRomEx port=0 region=0x13 nth=1 status=0x20000070",
                   "Unable to read Fw preload version of HBA instance 0 (MXE2740)",
                   {kPepBoardConfig}},
        // The first two reads of the region are those of the table that the file is merged into.
        UnreadCase{"ZDGetOptionRomEx port=0 region=0xBA nth=3 status=0x20000070",
                   "Unable to read FC board config version of HBA instance 0 (MXE2740)",
                   {kPepBoardConfig, kFirmwarePreload}}));

// A board id or a table's version on the adapter that could not be read fails the update with
// words that say so; neither that table nor what follows it is written, and the run is never
// "No update required".
TEST_P(ConfigUpdatesWithAReadFailing, SaysSoAndWritesNothingOnIt) {
  const UnreadCase& unread = GetParam();
  Discover();
  InjectFault(unread.fault);
  const Outcome run = WithoutImage();
  InjectFault("");
  EXPECT_EQ(run.result, 34) << run;
  EXPECT_TRUE(run.HasLine(unread.says)) << run;
  EXPECT_FALSE(run.Says("No update required")) << run;
  EXPECT_EQ(WrittenRegions(), unread.written);
}

// A read that failed after some of a board's tables were written, and the words that then name
// those tables, which have no second copy to go back to.
struct HeldCase {
  const char* words;
  const char* fault;
  const char* failure;
  const char* held;
};

constexpr char kCapabilitiesUnread[] =
    "Unable to read flash update capabilities of HBA 0 (MXE2740)!";
constexpr char kAllTablesHeld[] =
    "The new tables of HBA 0 (MXE2740) from PEP27BC.dat, X27FWA.dat and X27FBC.dat are in force.";

class ConfigUpdatesFailingAfterTables : public ConfigUpdates,
                                        public testing::WithParamInterface<HeldCase> {};

INSTANTIATE_TEST_SUITE_P(
    Reads, ConfigUpdatesFailingAfterTables,
    testing::Values(HeldCase{"all --ufc new.bin -fnn", "ZDGetFlashUpdateCapabilities port=0 nth=2",
                             kCapabilitiesUnread, kAllTablesHeld},
                    HeldCase{"0 --ufc new.bin -fnn", "ZDGetFlashUpdateCapabilities port=0 nth=2",
                             kCapabilitiesUnread, kAllTablesHeld},
                    HeldCase{"all --ufc new.bin -fnn", "ZDGetVariableValue port=0 nth=27",
                             "Unable to read NVRAM of HBA 0 (MXE2740)!", kAllTablesHeld}));

// The failure's line is followed by the sentence that names the tables that hold.
TEST_P(ConfigUpdatesFailingAfterTables, NameTheTablesThatHold) {
  const HeldCase& held = GetParam();
  WriteBytes("new.bin", Multiboot(Generation::kFenno).Build());
  InjectFault(std::string(held.fault) + " status=0x20000070");
  const Outcome run = Factory(held.words);
  InjectFault("");
  EXPECT_EQ(run.result, 34) << run;
  EXPECT_TRUE(run.HasLine(held.failure)) << run;
  EXPECT_TRUE(run.HasLine(held.held)) << run;
  EXPECT_LT(run.out.find(held.failure), run.out.find(held.held)) << run;
}

// Under -x the update's one ErrorMsg names them after the failure.
TEST_P(ConfigUpdatesFailingAfterTables, NameTheTablesThatHoldInXml) {
  const HeldCase& held = GetParam();
  WriteBytes("new.bin", Multiboot(Generation::kFenno).Build());
  InjectFault(std::string(held.fault) + " status=0x20000070");
  const Outcome run = Factory(std::string(held.words) + " -x");
  InjectFault("");
  EXPECT_EQ(run.result, 34) << run;
  EXPECT_TRUE(run.Says(std::string(held.failure) + " " + held.held)) << run;
  EXPECT_FALSE(run.Says(std::string(held.held) + "\n")) << run;
}

// The updates over all adapters that write each card through one of its ports: a port that could
// not be opened may be on any card, so it is named and no card is written; under -x the one
// document has one status, whose ErrorMsg names it. A clean run's document has one status too.
struct AllAdaptersUpdate {
  std::string line;
  int clean;
  int failure;
};

std::ostream& operator<<(std::ostream& stream, const AllAdaptersUpdate& update) {
  return stream << update.line;
}

class UpdateOfAllAdapters : public testing::TestWithParam<AllAdaptersUpdate> {
 protected:
  void SetUp() override {
    UseMachine(R"({"cards":[{"device":"0x2281","ports":2},{"device":"0x2281","ports":2}]})");
    WriteBytes("new.bin", Multiboot(Generation::kZolt).Build());
    WriteText("pep.dat", PepFile(kNewer, kZoltPepSignature));
  }
};

INSTANTIATE_TEST_SUITE_P(Lines, UpdateOfAllAdapters,
                         testing::Values(AllAdaptersUpdate{"-vfaboem all --ufc new.bin -zolt", 201,
                                                           34},
                                         AllAdaptersUpdate{"-pcl all pep.dat", 0, 211}));

TEST_P(UpdateOfAllAdapters, NamesAnUnopenedPortAndWritesNoCard) {
  constexpr char kUnread1[] = "Unable to query adapter information (HBA 1)!";
  InjectFault("ZDOpenDevice port=1 status=0x20000070");
  ForgetDeviceCalls();
  const Outcome text = RunHost(GetParam().line);
  const Outcome xml = RunHost(GetParam().line + " -x");
  const std::vector<std::string> written = DeviceCalls("ZDUpdateOptionRom");
  InjectFault("");
  EXPECT_EQ(text.result, GetParam().failure) << text;
  EXPECT_TRUE(text.HasLine(kUnread1)) << text;
  EXPECT_EQ(xml.result, GetParam().failure) << xml;
  EXPECT_EQ(Occurrences(xml.out, "<?xml"), 1) << xml;
  EXPECT_EQ(XPath(xml.out, "concat(count(//Status), normalize-space(//Status))"), "11") << xml;
  EXPECT_THAT(XPath(xml.out, "normalize-space(//ErrorMsg)"), testing::StartsWith(kUnread1)) << xml;
  EXPECT_THAT(written, IsEmpty());
}

TEST_P(UpdateOfAllAdapters, WritesOneDocumentWithOneStatus) {
  ForgetDeviceCalls();
  const Outcome xml = RunHost(GetParam().line + " -x");
  EXPECT_EQ(xml.result, GetParam().clean) << xml;
  EXPECT_EQ(Occurrences(xml.out, "<?xml"), 1) << xml;
  EXPECT_EQ(XPath(xml.out,
                  "concat(count(//Status), normalize-space(//Status), '/', "
                  "normalize-space(//Reboot))"),
            "10/1")
      << xml;
  EXPECT_THAT(WritingPorts(), ElementsAre(0, 2));
}

TEST(KesraConfigUpdates, OnOnePortLeaveTheImageOut) {
  UseCard("0x2031");
  WriteText("x1077x0249/FWA83xxB.DAT", Template("fwarea83.dat"));
  ASSERT_EQ(Factory("0 --cfs x1077x0249/BC26xx.DAT -ksr").result, 0);
  EXPECT_THAT(Factory("0 --ufc absent.bin -ksr"), EndsAs(201, "already has up-to-date version."));
  EXPECT_THAT(WrittenRegions(), ElementsAre(kBoardConfig));
  const Outcome all = Factory("all --ufc absent.bin -ksr");
  EXPECT_EQ(all.result, 34);
  EXPECT_FALSE(all.Says("up-to-date")) << all;
}

}  // namespace
}  // namespace kavu::test
