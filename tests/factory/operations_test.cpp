// The words of -vfaboem, and which ports each operation reaches.
#include "factory/operations.h"

#include <filesystem>

#include "adapter/region_restore.h"
#include "factory/factory_test.h"
#include "support/images/multiboot.h"
#include "support/xml.h"
#include "tables/board/iscsi_images.h"

namespace kavu::test {
namespace {

std::string HexFile(ByteView image) {
  std::string file;
  for (size_t at = 0; at < image.size(); at += 4) file += WordLine("Word", *image.U32(at));
  return file;
}

std::string Binary(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

// Adds a board to the list of supported adapters.
void Support(const std::string& ids) {
  const std::string list = InstalledFile("adapters.properties");
  WriteText(list, ReadText(list) + ids + ",Another board,TRUE,FALSE,FALSE\n");
}

const std::string kLayoutFile = WordLine("Start", 1) + "Checksum [0-FFFFh] = 0\n";
const std::string kActiveFile =
    WordLine("Signature", 0xFADEFADE) + "Port [0-FFFFh] = 1\n" + "Checksum [0-FFFFh] = 0\n";

TEST(FactoryWords, AreRefusedBeforeAnythingIsTouched) {
  const std::pair<const char*, const char*> cases[] = {
      {"0", "Option requires additional input(s)!"},
      {"all --rfd 0xBA", "Option requires additional input(s)!"},
      {"all --rfl 7", "Option requires additional input(s)!"},
      {"nowhere --nvl f", "Unsupported command line option '--nvl'!"},
      {"all --nvl", "Unsupported command line option '--nvl'!"},
      {"all --cie", "Unsupported command line option '--cie'!"},
      {"all --dre more", "Unsupported command line option '--dre'!"},
      {"all --what f", "Unsupported command line option '--what'!"},
      {"all --rfe A6", "Unsupported command line option 'A6'!"},
      {"all --rfe 0x", "Unsupported command line option '0x'!"},
      {"all --rfl 7z f", "Unsupported command line option '7z'!"},
      {"all --rfe 0x100000007", "Unsupported command line option '0x100000007'!"},
  };
  for (const auto& [words, text] : cases) {
    const Outcome run = Factory(words);
    EXPECT_TRUE(run.HasLine(text)) << words << run;
    EXPECT_EQ(run.result, 134) << words;
    EXPECT_THAT(WrittenRegions(), IsEmpty());
  }
}

TEST(FactoryWords, SomeDoNothing) {
  const std::pair<const char*, int> cases[] = {{"0 --nvc absent", 0},
                                               {"all /sic absent", 0},
                                               {"0 --nvfs absent", 0},
                                               {"0 --ifc", 134},
                                               {"all --fwps x", 134}};
  for (const auto& [words, result] : cases) {
    const Outcome run = Factory(words);
    EXPECT_EQ(run.result, result) << words;
    EXPECT_EQ(run.out, "") << words;
    EXPECT_THAT(WrittenRegions(), IsEmpty());
  }
  EXPECT_THAT(Factory("9 --nvc absent"), EndsAs(8, "Adapter not found!"));
}

struct Load {
  const char* word;
  const char* family;
  uint32_t instance;
  std::string file;
  Regions regions;
  int other_chip;  // the result on a port of another family
  int one_failed;  // that on all adapters when a write fails
  std::vector<uint32_t> all = {instance};
};

void CheckLoad(const Load& load) {
  SCOPED_TRACE(Format("%s %s", load.word, load.family));
  WriteText("in.dat", load.file);
  const auto run = [&](const std::string& adapter) {
    return Factory(Format("%s %s in.dat %s", adapter.c_str(), load.word, load.family));
  };
  const Outcome one = run(std::to_string(load.instance));
  EXPECT_EQ(one.result, 0) << one;
  EXPECT_EQ(WrittenRegions(), load.regions);

  EXPECT_EQ(run(load.instance == kR7N ? "3" : "0").result, load.other_chip);
  EXPECT_THAT(WrittenRegions(), IsEmpty());

  InjectFault(Format("ZDUpdateOptionRom* port=%u status=0x20000064", load.all.front()));
  EXPECT_EQ(run("all").result, load.one_failed);
  EXPECT_EQ(WritingPorts(), load.all);

  InjectFault("");
}

const std::vector<uint32_t> kBothKesra = {kKesraCna, kKesraFc};

// Over all adapters one document ends with one status, which names the port that failed.
TEST(FactoryLoads, OverAllAdaptersEndTheirDocumentWithOneStatus) {
  UseMachine(R"({"cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})");
  RunHost("-r 0 save port0.dat");
  const Outcome clean = Factory("all --nvl port0.dat -zolt -x");
  EXPECT_EQ(clean.result, 0) << clean;
  EXPECT_EQ(XPath(clean.out, "concat(count(//Status), //Status)"), "1 0 ") << clean;
  InjectFault("ZDUpdateNVRam port=2 status=0x20000070");
  const Outcome failed = Factory("all --nvl port0.dat -zolt -x");
  InjectFault("");
  EXPECT_EQ(failed.result, 82) << failed;
  EXPECT_EQ(XPath(failed.out, "concat(count(//Status), //Status, //ErrorMsg)"),
            "1 1  Failed to update HBA parameters of selected HBA 2! Nothing was written to HBA 3 "
            "after the run failed on HBA 2, on its card. Its previous contents are in force. ")
      << failed;
}

// A save of the FC NVRAM over all adapters that finds none of its family says so.
TEST(FactorySaves, OfNoAdapterOfTheFamilySayWhy) {
  UseMachine(R"({"cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})");
  for (const char* words : {"all --nvs nv.dat", "all --nvs nv.dat -zolt", "all --nvs nv.dat -x"}) {
    const Outcome run = Factory(words);
    EXPECT_EQ(run.result, 8) << words << run;
    EXPECT_EQ(run.out, "No compatible HBA(s) found in current system !\n") << words << run;
  }
}

// A save of NVRAM over all adapters with a port that could not be opened saves the others, and
// ends by naming the port, not with a later port's saved file; its lines are text under -x too.
TEST(FactorySaves, OfNvramOverAllAdaptersEndWithThePortsThatFailed) {
  UseMachine("converged");
  InjectFault("ZDOpenDevice port=1 status=0x20000070");
  for (const std::string file : {"nv.dat", "fn.dat"}) {
    for (const std::string form : {"", " -x"}) {
      const std::string words = "all --" + file.substr(0, 2) + "s " + file + " -ksr" + form;
      const Outcome run = Factory(words);
      EXPECT_EQ(run.result, 9) << words << run;
      EXPECT_TRUE(run.HasLine("Unable to query adapter information (HBA 1)!")) << words << run;
      EXPECT_TRUE(
          run.HasLine("HBA Parameters saved successfully (HBA 2 - MXE8362_2_" + file + ")."))
          << words << run;
      EXPECT_EQ(Lines(run.out).back(), "Unable to complete the command on HBA 1!") << words << run;
    }
  }
  InjectFault("");
}

TEST(FactoryLoads, OfTablesReachTheirFamilyAndRegion) {
  UseMachine(kEveryFamily);
  ASSERT_EQ(RunHost("-sp 4 save serdes.dat").result, 0);
  const std::string jump = TableFile(0x504B474E, "FJT Signature");
  const std::string kesra_jump = TableFile(0x464A5400, "FJT Signature");
  const Load loads[] = {
      {"--fal", "-fnn", kFenno, Template("pfwa27xx.dat"), {kFirmwarePreload}, 350, 350},
      {"--fal", "-l8", kL8, Template("fwarea.dat"), {kFirmwarePreload}, 350, 350},
      {"--fbl", "-fnn", kFenno, Template("fbc27xx.dat"), {kFcBoardConfig}, 360, 360},
      {"--fjl", "-fnn", kFenno, jump, {kFennoJumpTable}, 1806, 360},
      {"--fjl", "-zolt", kZolt, jump, {kJumpTable}, 1806, 360},
      {"--fjl", "-ksr", kKesraFc, kesra_jump, {kJumpTable}, 1806, 360, kBothKesra},
      {"--lsa", "-ksr", kL8, ReadText("serdes.dat"), {kSerdes}, 360, 360},
      {"--pcl", "-fnn", kFenno, PepFile(1), {kPepBoardConfig}, 211, 211},
      {"--pcl", "-zolt", kZolt, PepFile(1, kZoltPepSignature), {kPepBoardConfig}, 211, 211},
      {"--fll", "-r7n", kR7N, kLayoutFile, {kFlashLayout}, 1805, 360},
      {"--fll", "-zolt", kZolt, kLayoutFile, {kFlashLayout}, 1805, 360},
  };
  for (const Load& load : loads) CheckLoad(load);
}

TEST(FactoryLoads, OfConvergedAreasReachTheirFamilyAndRegion) {
  UseMachine(kEveryFamily);
  const std::string feature = FeatureFile();
  const std::string board =
      SavedThrough("default/bcf_cna_kesra.dat", ReadFlash(kPavon, kBoardConfig, 20480));
  const std::string defaults = HexFile(ReadFlash(kR7N, kIscsiFactoryDefaults, kIscsiDefaultsSize));
  const std::string pavon_defaults =
      HexFile(ReadFlash(kPavon, kIscsiFactoryDefaults, kIscsiDefaultsSize));
  const std::string r7n_board = SavedThrough("brdcfg.dat", ReadFlash(kR7N, kBoardConfig, 4096));
  const std::string parameters = Repeated("Byte [0-255] = 17\n", 4096);
  const Load loads[] = {
      {"--fcl", "-ksr", kKesraCna, feature, {kKesraBoardConfig}, 1802, 1802, kBothKesra},
      {"--fcl", "-pvn", kPavon, feature, {kKesraBoardConfig}, 1802, 1803},
      {"--uil", "-pvn", kPavon, TableFile(0x5A5A5A5A), {kUserInfo}, 1600, 1600},
      {"--uil", "-r7n", kR7N, TableFile(0x5A5A5A5A), {kUserInfo}, 1600, 1600},
      {"--lac", "-pvn", kPavon, kActiveFile, {kActiveConfig}, 1803, 1803},
      {"--lac", "-r7n", kR7N, kActiveFile, {kActiveConfig}, 1803, 1803},
      {"--ldc", "-r7n", kR7N, kActiveFile, {kDefaultConfig}, 1804, 1804},
      {"--ldc", "-ksr", kKesraFc, kActiveFile, {kDefaultConfig}, 1804, 1804, kBothKesra},
      {"--ecl", "-pvn", kPavon, EPortFile(), {kDcbx0, kDcbx1, kDcbx2, kDcbx3}, 1700, 1700},
      {"--dxl", "-r7n", kR7N, EPortFile("r7ncfg1.dat"), {kDcbx0, kDcbx1}, 491, 491},
      {"--cfl", "-pvn", kPavon, board, {kBoardConfig}, 1801, 1801},
      {"--cfl", "-r7n", kR7N, r7n_board, {kBoardConfig}, 1801, 1801},
      {"--idl", "-r7n", kR7N, defaults, {kIscsiFactoryDefaults, kIscsiDefaultsCopy}, 1900, 360},
      {"--idl",
       "-pvn",
       kPavon,
       pavon_defaults,
       {kIscsiFactoryDefaults, kIscsiDefaultsCopy},
       1900,
       360},
      {"--ipl", "-pvn", kPavon, parameters, {kIscsiParameters}, 1901, 360},
      {"--ipl", "-r7n", kR7N, parameters, {kIscsiParameters}, 1901, 360},
  };
  for (const Load& load : loads) CheckLoad(load);
}

TEST(FactoryLoads, OfBinaryFilesReachTheirFamilyAndRegion) {
  UseMachine(kEveryFamily);
  ChangeMachine(R"({"cards": {"2": {"ssvid": "0x103C", "ssdid": "0x8002"}}})");
  Support("0x8002,0x103C,2031");
  const std::string fc = Binary(RiscFirmware(0x2031, 0x20, {8, 9, 1}));
  const std::string fcoe = Binary(RiscFirmware(0x8031, 0x10, {8, 9, 1}));
  const Load loads[] = {
      {"--rsl", "-ksr", kKesraFc, "bytes", {kResetSequence}, 0, 1400, kBothKesra},
      {"--mtl", "-ksr", kKesraFc, "bytes", {kMiniDumpTemplates}, 0, 1500, kBothKesra},
      {"--pol", "-fnn", kFenno, "bytes", {kPepSoftRom}, 0, 212},
      {"--fcfwl", "-ksr", kKesraFc, fc, {kRiscFirmware}, 34, 459},
      {"--ffl", "-ksr", kKesraCna, fcoe, {kFcoeFirmware}, 34, 461},
      {"--srl", "-ksr", kKesraFc, "bytes", {kSoftRom}, 7, 900},
  };
  for (const Load& load : loads) CheckLoad(load);
}

// A load merged into the region as read gets it back when the adapter holds other bytes, and a
// load of two regions stops at the first.
TEST(FactoryLoads, ThatMergeIntoTheRegionPutItBackWhenDamaged) {
  UseMachine(kEveryFamily);
  const struct {
    std::string words;
    std::string file;
    uint32_t instance;
    uint32_t region;
    int result;
  } cases[] = {
      {Format("%u --fbl in.dat -fnn", kFenno), Template("fbc27xx.dat"), kFenno, kFcBoardConfig,
       360},
      {Format("%u --dxl in.dat -r7n", kR7N), EPortFile("r7ncfg1.dat"), kR7N, kDcbx0, 1700},
      {Format("%u --ecl in.dat -pvn", kPavon), EPortFile(), kPavon, kDcbx0, 1700},
      {Format("%u --fnl in.dat -ksr", kKesraCna), Template("default/nvram83fe.dat"), kKesraCna,
       kFcoeNvram0, 82},
  };
  for (const auto& [words, file, instance, region, result] : cases) {
    WriteText("in.dat", file);
    const Bytes before = ReadFlash(instance, region, 512);
    InjectFault("ZDUpdateOptionRom* nth=1 corrupt");
    const Outcome run = Factory(words);
    InjectFault("");
    EXPECT_EQ(run.result, result) << words << run;
    EXPECT_TRUE(run.Says("The previous contents have been written back and remain in force."))
        << words << run;
    EXPECT_EQ(ReadFlash(instance, region, 512), before) << words;
    EXPECT_EQ(WrittenRegions(), Regions({region, region})) << words;
  }
}

// A region that the adapter holds otherwise than it was sent is the load's failure, with its own
// result, also when the write itself was taken.
TEST(FactoryLoads, ThatReadBackOtherwiseFail) {
  UseMachine(kEveryFamily);
  const std::string fc = Binary(RiscFirmware(0x2031, 0x20, {8, 9, 1}));
  struct Damaged {
    std::string words;
    std::string file;
    int result;
  };
  const Damaged cases[] = {
      {Format("%u --fjl in.dat -fnn", kFenno), TableFile(0x504B474E, "FJT Signature"), 1806},
      {Format("%u --ecl in.dat -pvn", kPavon), EPortFile(), 1700},
      {Format("%u --pol in.dat -fnn", kFenno), "bytes", 212},
      {Format("%u --rsl in.dat -ksr", kKesraFc), "bytes", 1400},
      {Format("%u --fcfwl in.dat -ksr", kKesraFc), fc, 459},
      {Format("%u --fnl in.dat -ksr", kKesraCna), Template("default/nvram83fe.dat"), 82},
  };
  for (const Damaged& c : cases) {
    WriteText("in.dat", c.file);
    InjectFault("ZDUpdateOptionRom* nth=1 corrupt");
    const Outcome run = Factory(c.words);
    EXPECT_EQ(run.result, c.result) << c.words << run;
    EXPECT_FALSE(run.Says("Success")) << c.words;
  }
}

TEST(FactoryLoads, OfFirmwareThatDoesNotFitItsRegionWriteNothing) {
  UseMachine(kEveryFamily);
  ChangeMachine(R"({"cards": {"1": {"flash": {"regions": {"0xA4": {"size": "0x80000"}}}},
                              "2": {"ssvid": "0x103C", "ssdid": "0x8002",
                                    "flash": {"regions": {"0x01": {"size": 4095},
                                                          "0x03": {"size": 16}}}}}})");
  Support("0x8002,0x103C,2031");
  Bytes fcoe = RiscFirmware(0x8031, 0x10, {8, 9, 1});
  fcoe.resize(0x80000);
  const std::string wrong_size = "is not an acceptable flash FW file for this HBA";
  WriteBytes("fc.bin", RiscFirmware(0x2031, 0x20, {8, 9, 1}));
  WriteText("rom.bin", std::string(17, 'r'));
  const std::pair<const char*, int> cases[] = {
      {"2 --fcfwl fc.bin -ksr", 27},
      {"all --fcfwl fc.bin -ksr", 459},
      {"2 --srl rom.bin -ksr", 27},
      {"all --srl rom.bin -ksr", 900},
  };
  for (const auto& [words, result] : cases) {
    const Outcome run = Factory(words);
    EXPECT_EQ(run.result, result) << words;
    EXPECT_TRUE(run.Says(wrong_size)) << words << run;
    EXPECT_THAT(WrittenRegions(), IsEmpty()) << words;
  }

  // The FCoE firmware has a limit of its own, which a region of that size just holds.
  WriteBytes("fcoe.bin", fcoe);
  EXPECT_EQ(Factory("1 --ffl fcoe.bin -ksr").result, 0);
  EXPECT_EQ(WrittenRegions(), Regions{kFcoeFirmware});
  fcoe.push_back(0);
  WriteBytes("fcoe.bin", fcoe);
  EXPECT_THAT(Factory("1 --ffl fcoe.bin -ksr"), EndsAs(27, wrong_size));
  EXPECT_THAT(WrittenRegions(), IsEmpty());
}

TEST(FactoryLoads, OfASoftRomNeedTheWriteToBeFollowedByAReset) {
  UseMachine(kEveryFamily);
  ChangeMachine(R"({"flash": {"write_status": "0x20000100"},
                    "cards": {"2": {"ssvid": "0x103C", "ssdid": "0x8002"}}})");
  Support("0x8002,0x103C,2031");
  WriteText("rom.bin", "bytes");
  EXPECT_EQ(Factory("2 --srl rom.bin -ksr").result, 900);
  EXPECT_EQ(WrittenRegions(), Regions{kSoftRom});
  EXPECT_EQ(Factory("all --srl rom.bin -ksr").result, 900);
}

// A port that the operation refuses says so; a family that it does not serve is no failure.
TEST(FactoryLoads, OfAnotherFamilyOrOfNoneWriteNothing) {
  UseMachine(kEveryFamily);
  ChangeMachine(R"({"cards": {"5": {"vports": 1}}})");
  WriteText("in.dat", "text");
  const struct {
    const char* words;
    int result;
    const char* out = "";
  } cases[] = {
      {"5 --nvl in.dat", 8, "Operation not supported or disabled with current HBA 5 (MXE2740)!\n"},
      {"all --nvl in.dat", 8, "This feature is not supported with selected HBA!\n"},
      {"5 --fnl in.dat -fnn", 8,
       "Operation not supported or disabled with current HBA 5 (MXE2740)!\n"},
      {"all --fnl in.dat -fnn", 0},
      {"5 --nvl in.dat -r7n", 82,
       "Operation not supported or disabled with current HBA 5 (MXE2740)!\n"},
      {"5 --sil in.dat", 19, "Operation not supported or disabled with current HBA 5 (MXE2740)!\n"},
      {"all --sil in.dat", 19, "No compatible HBA(s) found in current system !\n"},
      {"4 --sil in.dat -pvn", 360,
       "Operation not supported or disabled with current HBA 4 (MXE2560)!\n"},
      {"4 --sil in.dat -zolt", 34,
       "Operation not supported or disabled with current HBA 4 (MXE2560)!\n"},
      {"0 --fcl in.dat -r7n", 1802,
       "Operation not supported or disabled with current HBA 0 (MXE8242)!\n"},
      {"all --fcl in.dat -r7n", 0},
      {"0 --ecl in.dat -r7n", 1700,
       "Operation not supported or disabled with current HBA 0 (MXE8242)!\n"},
      {"all --fal in.dat -zolt", 0},
      {"5 --cfl in.dat -fnn", 0},
      {"all --cfl in.dat 1234 -ksr", 1801, "No compatible HBA(s) found in current system !\n"},
      {"3 --fll in.dat -pvn", 1805,
       "Operation not supported or disabled with current HBA 3 (MXE8442)!\n"},
      {"all --srl in.dat -ksr", 8, "Unable to find any matching adapter!\n"},
      {"all --dre -ksr", 8, "No compatible HBA(s) found in current system !\n"},
      {"3 --bse FFFF -ksr", 217,
       "Operation not supported or disabled with current HBA 3 (MXE8442)!\n"},
      // Of two switches Kesra's wins.
      {"0 --dre -r7n -ksr", 1901,
       "Operation not supported or disabled with current HBA 0 (MXE8242)!\n"},
      {"all --uil absent -ksr", 1, "Unable to open file 'absent' for reading!\n"},
      // Instance 7 is a virtual port.
      {"7 --uil in.dat -ksr", 8, "Adapter not found!\n"},
      {"7 --fal in.dat -fnn", 350, "Adapter not found!\n"},
      {"7 --fjl in.dat -fnn", 1806,
       "Operation not supported or disabled with current HBA 7 (MXE2740)!\n"},
  };
  for (const auto& [words, result, out] : cases) {
    const Outcome run = Factory(words);
    EXPECT_EQ(run.result, result) << words;
    EXPECT_EQ(run.out, out) << words;
    EXPECT_THAT(WrittenRegions(), IsEmpty()) << words;
  }
}

// A load that stops at its file or at a region that could not be read says why, in text and in
// XML, and writes nothing.
TEST(FactoryLoads, SayWhatStoppedThem) {
  constexpr char kLayout[] = "ZDGetOptionRomLayout nth=1 status=0x20000070";
  constexpr char kRegion[] = "ZDGetOptionRomEx nth=1 status=0x20000070";
  constexpr char kR7NUnread[] = "Unable to retrieve firmware area data of this HBA 1 (MXE8242)!";
  const struct {
    const char* machine;
    const char* words;
    const char* faults;
    int result;
    const char* says;
  } cases[] = {
      {"converged", "1 --idl in.dat -r7n", kLayout, 38, kR7NUnread},
      {"converged", "1 --idl in.dat -r7n", kRegion, 36, kR7NUnread},
      {"converged", "1 --ipl in.dat -r7n", kLayout, 38, kR7NUnread},
      {"converged", "1 --ipl in.dat -r7n", kRegion, 36, kR7NUnread},
      {"converged", "2 --fll in.dat -ksr", "ZDGetOptionRomEx nth=2 status=0x20000070", 37,
       "Unable to retrieve firmware area data of this HBA 2 (MXE8362)!"},
      {"lab", "0 --fbl pep.dat -zolt", "", 35,
       "Incorrect FC board config file for HBA 0 (MXE2872)!"},
      {"lab", "0 --fbl absent.dat -zolt", "", 1, "Unable to open file 'absent.dat' for reading!"},
  };
  for (const auto& c : cases) {
    for (const bool xml : {false, true}) {
      SCOPED_TRACE(Format("%s%s with %s", c.words, xml ? " -x" : "", c.faults));
      UseMachine(c.machine);
      WriteText("in.dat", "Word [0-FFFFFFFFh] = 1\n");
      WriteText("pep.dat", PepFile(0x01030000));
      InjectFault(c.faults);
      const Outcome run = Factory(std::string(c.words) + (xml ? " -x" : ""));
      InjectFault("");
      EXPECT_EQ(run.result, c.result) << run;
      EXPECT_TRUE(run.HasLine(c.says) || XPath(run.out, "normalize-space(//ErrorMsg)") == c.says)
          << run;
      EXPECT_THAT(WrittenRegions(), IsEmpty());
    }
  }
}

TEST(FactoryLoads, OnAllAdaptersHeedTheFilterAndWriteEachCardOnce) {
  UseMachine(R"({"flash": {"write_status": "0x20000100"}, "cards": [
      {"device": "0x2261", "ports": 2}, {"device": "0x2261", "ssdid": "0x029B"}]})");
  Support("0x029B,0x1077,2261");
  WriteText("in.dat", TableFile(0x504B474E, "FJT Signature"));
  EXPECT_EQ(Factory("all --fjl in.dat -fnn -x").result, 201);
  EXPECT_THAT(WritingPorts(), ElementsAre(0, 2));
  for (const std::string filter : {"29b", "0x29B", "29B and more"}) {
    EXPECT_EQ(Factory("all --fjl in.dat " + filter + " -fnn").out,
              "Updating FC Preload Table Jump Area of HBA instance 2 - MXE2740...\nSuccess\n");
    EXPECT_THAT(WritingPorts(), ElementsAre(2));
  }
  Factory("all --fjl in.dat slip -fnn");
  EXPECT_THAT(WritingPorts(), IsEmpty());
}

TEST(FactoryLoads, NeedAnAdapter) {
  UseMachine("empty");
  ASSERT_NO_FATAL_FAILURE(Discover());
  const auto run = [](const FactoryOperation& operation) {
    return Capture([&] { return RunOnAllAdapters(operation, {"f", families::kR7N}); });
  };
  const char* text = "No compatible HBA(s) found in current system !";
  EXPECT_THAT(run(factory::kLoadDcbxParameters), EndsAs(8, text));
  EXPECT_THAT(run(factory::kLoadR7NDcbxParameters), EndsAs(491, text));
}

TEST(FactoryLoads, OnlyTheVtkProgramToleratesAnotherBoardsFeatureFile) {
  UseCard("0x8031");
  WriteText("in.dat", FeatureFile("Subsystem Vendor ID [0-FFFFh] = 1\nWord [0-FFFFh] = 0\n", 1));
  EXPECT_EQ(Factory("all --fcl in.dat -ksr").result, 1802);
  EXPECT_EQ(Factory("all --fcl in.dat -ksr -vtk").result, 11);
}

TEST(FactoryLoads, OfThePepTableGoToTheActiveSet) {
  UseCard("0x2281", R"("flash": {"image_status":
      {"primary": {"active": false}, "secondary": {"active": true, "generation": 9}}})");
  WriteText("in.dat", PepFile(1, kZoltPepSignature));
  EXPECT_EQ(Factory("0 --pcld in.dat -zolt").out,
            "Updating PEP board config of HBA 0 - MXE2872...\nSuccess\n");
  EXPECT_THAT(WrittenRegions(), ElementsAre(kPepBoardConfigSecondary));
}

TEST(FactoryLoads, OfTheLayoutTableDifferByFamily) {
  UseMachine(kEveryFamily);
  ChangeMachine(kNoReset);
  WriteText("in.dat", kLayoutFile);
  EXPECT_THAT(Factory("0 --fll in.dat -r7n"),
              EndsAs(201, "Updating flash layout table of HBA instance 0 (MXE8242)...\nSuccess\n"));
  EXPECT_EQ(Factory("1 --fll in.dat -ksr").result, 0);
  WriteText("in.dat", WordLine("Start", 1));
  EXPECT_THAT(Factory("0 --fll in.dat -r7n"), EndsAs(15, "Unable to read file in.dat"));
  EXPECT_THAT(Factory("1 --fll in.dat -ksr"), EndsAs(15, "Selected file has invalid data"));
}

TEST(FactoryEPorts, ReportTheFirstFailureAndKeepWhatLiesBeyondTheirSection) {
  UseCard("0x8031", R"("flash": {"no_reset_status": "0x20000100",
      "regions": {"0xA8": {"size": 8192, "bytes": {"1024": "66", "8191": "77"}}}})");
  WriteText("in.dat", EPortFile());
  EXPECT_THAT(Factory("all --ecl in.dat -ksr"),
              EndsAs(201, "Updating Eport Parameters of HBA instance 0 - MXE8362...\nSuccess\n"));
  const Bytes region = ReadFlash(0, kDcbx3, 8192);
  EXPECT_THAT((Bytes{region[1024], region.back()}), ElementsAre(0x66, 0x77));

  // Nothing is written after a region that the adapter refused.
  InjectFault("ZDUpdateOptionRom* region=0x76 status=0x20000064");
  EXPECT_THAT(Factory("0 --ecl in.dat -ksr"),
              EndsAs(1700, "Unable to update EPort config data of HBA 0 (MXE8362)!\n"));
  EXPECT_THAT(WrittenRegions(), ElementsAre(kDcbx0));
}

// When a later region of an E-port update fails, each region written before it gets the bytes
// that the run read back, and the words say so; when that put-back is refused, they say that only
// part of the new image holds.
TEST(FactoryEPorts, PutBackTheRegionsWrittenBeforeOneThatFailed) {
  UseMachine(kEveryFamily);
  const struct {
    std::string words;
    std::string file;
    uint32_t instance;
    std::string failed;
  } updates[] = {
      {Format("%u --dxl in.dat -r7n", kR7N), EPortFile("r7ncfg1.dat"), kR7N,
       "Unable to update EPort config data of HBA 0 (MXE8242)"},
      {Format("%u --ecl in.dat -pvn", kPavon), EPortFile(), kPavon,
       "Unable to update EPort config data of HBA 3 (MXE8442)!"},
  };
  const struct {
    std::string fault;
    const char* in_force;
    Regions written;
  } faults[] = {
      {"ZDUpdateOptionRom* region=0x85 status=0x20000070",
       "The previous contents have been written back and remain in force.",
       {kDcbx0, kDcbx1, kDcbx0}},
      {"ZDUpdateOptionRom* region=0x85 nth=1 corrupt",
       "The previous contents have been written back and remain in force.",
       {kDcbx0, kDcbx1, kDcbx1, kDcbx0}},
      {"ZDUpdateOptionRom* region=0x85 status=0x20000070; ZDUpdateOptionRom* region=0x76 from=2 "
       "status=0x20000070",
       "The adapter holds only part of the new image: the previous contents could not be written "
       "back to every region.",
       {kDcbx0, kDcbx1, kDcbx0, kDcbx0}},
  };
  for (const auto& update : updates) {
    WriteText("in.dat", update.file);
    for (const auto& fault : faults) {
      SCOPED_TRACE(update.words + " with " + fault.fault);
      const Bytes before = ReadFlash(update.instance, kDcbx0, 1024);
      InjectFault(fault.fault);
      const Outcome run = Factory(update.words);
      InjectFault("");
      EXPECT_EQ(run.result, 1700) << run;
      EXPECT_TRUE(run.HasLine(update.failed + " " + fault.in_force)) << run;
      EXPECT_EQ(WrittenRegions(), fault.written);
      const bool restored = std::string_view(fault.in_force).starts_with("The previous");
      EXPECT_EQ(ReadFlash(update.instance, kDcbx0, 1024) == before, restored);
    }
  }
}

TEST(FactorySaves, GiveEachPortAFileThatLoadsAgain) {
  UseMachine(kEveryFamily);
  EXPECT_EQ(Factory("all --cfs b.dat -ksr").result, 0);
  EXPECT_TRUE(Exists("MXE2672_2_b.dat"));
  EXPECT_EQ(Factory("1 --cfl MXE8362_1_b.dat -ksr").result, 0);
  EXPECT_EQ(Factory("all --fns n.dat -ksr").result, 0);
  EXPECT_EQ(Factory("1 --fnl MXE8362_1_n.dat -ksr").result, 0);
  EXPECT_EQ(Factory("all --cfs b.dat -pvn").result, 8);
  EXPECT_EQ(Factory("3 --cfs b.dat -pvn").result, 360);
}

// The name of each adapter goes before the file's own name, so that a folder given stays one.
TEST(FactorySaves, KeepTheFolderOfTheNameGiven) {
  UseMachine(kEveryFamily);
  std::filesystem::create_directory("to");
  const std::pair<const char*, const char*> kCases[] = {
      {"all --cfs to/b.dat -ksr", "to/MXE2672_2_b.dat"},
      {"all --fns to/n.dat -ksr", "to/MXE8362_1_n.dat"},
  };
  for (const auto& [words, saved] : kCases) {
    EXPECT_EQ(Factory(words).result, 0) << words;
    EXPECT_TRUE(Exists(saved)) << words;
  }
}

TEST(FactorySaves, WriteNoFileWithoutTheirTemplate) {
  UseMachine(kEveryFamily);
  std::remove(InstalledFile("nvramdefs/default/bcf_cna_kesra.dat").c_str());
  EXPECT_THAT(Factory("1 --cfs b.dat -ksr"),
              EndsAs(1, "Unable to find Board Config template file for HBA 1 (MXE8362)!"));
  EXPECT_FALSE(Exists("b.dat"));
  EXPECT_EQ(Factory("all --cfs b.dat -ksr").result, 360);
  EXPECT_FALSE(Exists("MXE2672_2_b.dat"));
}

TEST(FactoryImages, AreFlashedOnTheFamilyAloneAndNotActivated) {
  WriteBytes("new.bin", Multiboot(Generation::kZolt).Build());
  const Outcome run = Factory("all --sil new.bin -zolt -x");
  EXPECT_EQ(run.result, 201) << run;
  EXPECT_THAT(WritingPorts(), ElementsAre(0));
  EXPECT_THAT(DeviceCalls("ZDOnlineActivateFlashUpdate"), IsEmpty());
  EXPECT_EQ(Factory("all --sil new.bin -fnn").result, 34);
}

// Over two cards in XML, the ports' updates end in the document's one status.
TEST(FactoryImages, OfAllAdaptersEndInOneStatus) {
  UseMachine(R"({"cards": [{"device": "0x2281", "ports": 2}, {"device": "0x2281", "ports": 2}]})");
  WriteBytes("new.bin", Multiboot(Generation::kZolt).Build());
  InjectFault("ZDUpdateOptionRomEx2 port=2 status=0x2000006F");
  const Outcome failed = Factory("all --sil new.bin -zolt -x");
  EXPECT_EQ(failed.result, 34) << failed;
  // The first card asked for a reboot before the second failed.
  EXPECT_EQ(XPath(failed.out, "concat(count(//Status), /*/Status, /*/ErrorMsg, /*/Reboot)"),
            "1 1  Flash update failed with HBA 2 (MXE2872). Error 510!  1 ")
      << failed;
  InjectFault("");
  const Outcome reboot = Factory("all --sil new.bin -zolt -x");
  EXPECT_EQ(reboot.result, 201) << reboot;
  EXPECT_EQ(XPath(reboot.out, "concat(count(//Status), /*/Status, /*/Reboot)"), "1 0  1 ")
      << reboot;
}

}  // namespace
}  // namespace kavu::test
