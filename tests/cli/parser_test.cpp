/*
 * Feeds whole command lines to the parser and checks the code it returns, the text it prints and
 * the fields it leaves in the global `command`. ParseLine stops after the parse, RunHost and
 * ProcessLine go on to run the line, and CallWithLine hands it to a chosen entry point. Many tests
 * are tables whose loop parses a row and then inspects `command`, so the checks have to come
 * before the next parse overwrites it. Settings, files and the log of device calls are shared in
 * the same way, which is why some loops set or clear them around a row.
 */
#include "cli/parser.h"

#include <gmock/gmock.h>

#include <random>

#include "cli/command_line.h"
#include "cli/family.h"
#include "frame/console.h"
#include "info/targets/udev_requests.h"
#include "inventory/discovery.h"
#include "nvram/boot/boot_mode.h"
#include "support/box.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

// A result of 0 does not mean that the line was taken: `-t 129` returns 0, prints its text and is
// still refused. A caller has to look at `bParseErr` as well as at the code.
TEST(Parser, RefusesWithOneTextAndItsCode) {
  const struct {
    // An owned string, because some rows build their line to step just past a limit: an alias of
    // 101 characters where 100 are allowed, or a LUN name of 80.
    std::string line;
    int code;
    std::string text;
  } cases[] = {
      {"-ix", 135, "Unsupported command line option!"},
      {"-g 0", 135, "Unsupported command line option!"},
      {"-ei a b", 137, "Unsupported command line option!"},
      {"-c x", 135, "Unsupported command line option 'x'!"},
      {"-c 0 x", 135, "Unsupported command line option!"},
      {"-i 3 %s%n", 135, "Unsupported command line option '%s%n'!"},
      {"-t all 0", 135, "Unsupported command line option 'all'!"},
      {"-t 129", 0, "HBA instance number must be from 0 to 128!"},
      {"-t 4294967296", 0, "Invalid HBA number!"},
      {"-t 21000024ffxx0000", 0,
       "Unable to find the specified HBA (WWPN 21:00:00:24:ff:00:00:00)!"},
      {"-fec 21:00:00:24:ff:zz:01:00 --info", 0,
       "Unable to find the specified HBA (WWPN 21:00:00:24:ff:00:00:00)!"},
      {"-t 21:00:00;24:ff:00:01:00", 0,
       "Unable to find the specified HBA (WWPN 21:00:00:00:00:00:00:00)!"},
      {"-t 0 1234567", 0, "Invalid Port ID!"},
      {"-t 0 21000024ffxx0000", 0, "Invalid World Wide Port Name!"},
      {"-l", 134, "Option requires additional input(s)!"},
      {"-l all", 130, "Please specify the HBA instance or WWPN number!"},
      {"-l 0 010203 65536", 0, "Invalid LUN ID!"},
      {"-ha 0", 137, "Unsupported command line option!"},
      {"-pa 0 " + std::string(101, 'a'), 135,
       "HBA/Port alias name exceeds max length (100 characters)!"},
      {"-dm 0 all", 137, "Unsupported command line option 'all'!"},
      {"-dm 0 save", 134, "Option requires additional input(s)!"},
      {"-dm 0 save " + std::string(260, 'f'), 15,
       "Command line options exceeded maximum length limit!"},
      {"-pl 0 --info 1", 137, "Unsupported command line option!"},
      {"-pl 0 --set 65536 0 a", 111, "Target ID value must be 0-254!"},
      {"-pl 0 --set x 0 a", 111, "Invalid number!"},
      {"-pl 0 --del 0 0 " + std::string(80, 'n'), 344,
       "The LUN name can not exceed 80 characters!\n"},
      {"-g -f", 134, "Option requires additional input(s)!"},
      {"-f missing", 1, "Unable to open file 'missing' for reading!"},
      {"-g -o", 134, "Option requires additional input(s)!"},
      {"-o -h", 136, "Error: This option must be combined with other command!"},
      {"-x -h", 136, "Online help is not available with XML output!"},
      {"-h -x2", 136, "Online help is not available with XML output!"},
      {Repeated("w ", 256), 135, "Maximum number of command line options exceeded!"},
  };
  for (const auto& [line, code, text] : cases) {
    const Outcome parsed = ParseLine(line);
    EXPECT_EQ(parsed.result, code) << line;
    // The whole output is compared, so a second message would fail the row. The LUN name row
    // carries a newline of its own and thus expects two. The `%s%n` row shows that a user's word
    // is printed as it stands and is not used as a format.
    EXPECT_EQ(parsed.out, text + "\n") << line;
    EXPECT_TRUE(command.bParseErr) << line;
  }
}

// An adapter word of a name's length that is no name names the bytes read before its fault, and
// no adapter is looked up by them, whichever command it was given to.
TEST(Parser, RefusesAnAdapterNameThatIsNoName) {
  // In `2100aazz00000000` the bytes 21, 00 and aa are read, `zz` stops the reading, and the
  // remaining five bytes show as zero.
  constexpr char kSaid[] = "Unable to find the specified HBA (WWPN 21:00:aa:00:00:00:00:00)!\n";
  for (const char* line : {"-z 2100aazz00000000", "-t 2100aazz00000000", "-q 2100aazz00000000 1",
                           "-r 2100aazz00000000 save f.dat", "-b 2100aazz00000000 new.bin",
                           "-fec 21:00:aa:zz:00:00:00:00 --info", "-dm 2100aazz00000000 info",
                           "-l 2100aazz00000000"}) {
    // The log gathers calls across runs, so it is emptied here to make the check below speak for
    // this line alone.
    ForgetDeviceCalls();
    const Outcome run = RunHost(line);
    // A parse alone returns 0 for such a name, as the `-t 21000024ffxx0000` row of the first table
    // shows. The run has to turn that into a failing result.
    EXPECT_EQ(run.result, kBadCommandLine) << line;
    EXPECT_TRUE(run.out.starts_with(kSaid)) << line << "\n" << run;
    EXPECT_THAT(DeviceCalls(), testing::IsEmpty()) << line;
  }
}

TEST(Parser, FillsTheCommand) {
  const struct {
    std::string line;
    // These lambdas capture nothing and so convert to plain pointers. They read the globals when
    // called, which must be after their own row is parsed. In the `--set` row, three triples are
    // given and `1 2 a` is repeated, so the list holds 2 entries while `UdevName` keeps the last
    // name, `b`.
    bool (*holds)();
  } cases[] = {
      {"/I", [] { return command.bAllHBA && command.g_CmdOperation == Operation::kGeneralInfo; }},
      {"-i pci",
       [] { return command.bAllHBA && command.g_CmdOperation == Operation::kPciFunction; }},
      {"-i 128 --vpd",
       [] { return command.deviceNumber == 128 && command.g_CmdOperation == Operation::kVpd; }},
      {"-c 21-00-00-24-ff-01-02-03",
       [] { return command.bSearchByDevWWPN && command.deviceWWPortName[7] == 3; }},
      {"-t all", [] { return command.bAllHBA && command.bAllTarget; }},
      {"-l 2", [] { return command.bAllTarget; }},
      {"-g", [] { return command.bHostInfo; }},
      {"-l 2 01:02:03", [] { return command.bSearchByTargetPortID && command.bAllLun; }},
      {"-l 2 010203 40000", [] { return command.lunID == 40000 && !command.bAllLun; }},
      {"-ha 0 delete", [] { return command.bSetHBAAlias && command.FileName == " "; }},
      {"-pa 0 view", [] { return command.bGetHBAPortAlias && !command.bGetHBAAlias; }},
      {"-pa 0 " + std::string(100, 'a'), [] { return command.FileName.size() == 100; }},
      {"-dm all /save f", [] { return command.FileName == "f"; }},
      {"-pl 0 --info", [] { return command.g_CmdOperation == Operation::kUdevList; }},
      {"-pl 0 --set 1 2 a 1 2 a 1 2 b",
       [] { return GetUdevTargetLunList().size() == 2 && command.UdevName == "b"; }},
      {"-l all -h", [] { return command.bHBALunInfo && command.bHelp; }},
      {"-pr fc -g -pr", [] { return command.bHostInfo; }},
      {"--force -g --26xx -ZOLT /x2",
       [] {
         // One line mixes `--`, `-` and `/` prefixes with upper case, and a later option must not
         // undo what an earlier one set.
         return command.g_ForceUpdate && command.bEnableZolt && command.bXmlOutPut2 &&
                command.g_AdapterFamilyType == AdapterFamily::k83xx;
       }},
      {"/INT", [] { return output.bMenu && command.bOptionEnable; }},
  };
  for (const auto& [line, holds] : cases) {
    const Outcome parsed = ParseLine(line);
    EXPECT_EQ(parsed.result, 0) << line << parsed;
    // `bParseErr` is tested too, since a refused line can also return 0.
    EXPECT_TRUE(!command.bParseErr && holds()) << line;
  }
}

TEST(Parser, ReadsACommandFileUpToItsLimits) {
  // The rows sit on both sides of each limit. `-v` with 4092 spaces makes 4094 bytes and passes,
  // while 4095 is refused. `-v` with 253 more words makes 254 and passes, while 255 is refused. A
  // word may have 255 characters but not 256. A carriage return and newline part two words, but a
  // tab does not.
  const struct {
    std::string content;
    int code;
    std::string said;
  } cases[] = {
      {"-i\r\n0\xffvpd", 0, ""},
      {"-i\t0", 135, "Unsupported command line option!\n"},
      {"-g -f other", 134, "Unsupported command line option!\n"},
      {"-v" + std::string(4092, ' '), 0, ""},
      {"-v" + std::string(4093, ' '), 15, "Maximum file size exceeded!\n"},
      {"-v" + Repeated(" w", 253), 0, ""},
      {"-v" + Repeated(" w", 254), 135, "Maximum number of command line options exceeded!\n"},
      {"-v " + std::string(255, 'w'), 0, ""},
      {"-v " + std::string(256, 'w'), 15, "Command line options exceeded maximum length limit!\n"},
  };
  for (const auto& [content, code, said] : cases) {
    WriteText("words", content);
    // The same file is rewritten for every row, so the line itself stays constant and only the
    // content varies.
    const Outcome parsed = ParseLine("-ei -f words");
    EXPECT_EQ(parsed.result, code) << content.substr(0, 20);
    EXPECT_EQ(parsed.out, said);
    // The `-ei` typed before `-f` leaves no mark, whether the file is accepted or refused.
    EXPECT_FALSE(command.bGetExitCode);
  }
}

TEST(Parser, NamesSavedFiles) {
  // The extension is replaced if there is one and added if not. Only a dot in the last path
  // component counts: the one in `../v1.2/a` belongs to a folder and stays.
  const std::pair<const char*, const char*> cases[] = {
      {"a.txt", "a.dat"}, {"a", "a.dat"}, {"a.", "a.dat"}, {"../v1.2/a", "../v1.2/a.dat"}};
  for (const auto& [word, name] : cases) {
    EXPECT_EQ(TakeSaveFileName(word, "dat"), 0);
    EXPECT_EQ(command.FileName, name);
  }
  // The limit applies to the word as given, before the extension is added: 255 characters pass
  // although the finished name is longer.
  EXPECT_EQ(TakeSaveFileName(std::string(255, 'f'), "dat"), 0);
  EXPECT_EQ(TakeSaveFileName(std::string(256, 'f'), "dat"), 15);
}

TEST(Parser, TakesEnableOnlyForAnNvramSwitch) {
  // The parameter is rewritten in place, so it needs a variable. The refusal for `FrameSize` comes
  // first, and the same string is then offered to `EF`, which turns `enable` into `1`.
  std::string value = "enable";
  EXPECT_EQ(ParseNVRAMParameter("FrameSize", value), -1);
  EXPECT_EQ(ParseNVRAMParameter("EF", value), 0);
  EXPECT_EQ(value, "1");
  // This is 2^32 + 1, which would wrap to 1 in 32 bits and pass for a valid switch.
  value = "4294967297";
  EXPECT_EQ(ParseNVRAMParameter("EF", value), -1);
}

TEST(Parser, AppliesEachKindOfGate) {
  constexpr Flag kFlag = &CommandState::bNvme;
  static constexpr CommandWord kWords[] = {
      {.forms = "-g1", .flag = kFlag, .key = "gate", .gate = Gate::kDisable, .max_count = 1},
      {.forms = "-g2", .flag = kFlag, .key = "gate", .gate = Gate::kDisableAndRefuse},
      {.forms = "-g3", .flag = kFlag, .key = "gate", .gate = Gate::kEndPass, .max_count = 1},
      {.forms = "-g4", .flag = kFlag, .key = "gate", .gate = Gate::kEndPassButSetFlag},
      {.forms = "-g5", .flag = kFlag, .key = "gate", .gate = Gate::kRefuse},
  };
  // Constructing the family is what makes its words known to the parser; the object is not used
  // otherwise. Being static, it outlives the test body.
  static const CommandFamily family(kWords);
  // The gate is closed for all these rows. With an extra word, `-g1 x` is refused for its word
  // count (134), while `-g3 x` ends with the gate's own 136 although it has the same `max_count`.
  // `-g4` differs from `-g3` in setting the flag, and `-g5` leaves the option enabled but refused.
  const struct {
    const char* line;
    int code;
    bool flag, enabled, refused;
  } cases[] = {
      {"-g1", 0, false, false, false},  {"-g1 x", 134, false, false, true},
      {"-g2", 0, false, false, true},   {"-g3 x", 136, false, false, false},
      {"-g4", 136, true, false, false}, {"-g5", 0, false, true, true},
  };
  for (const auto& [line, code, flag, enabled, refused] : cases) {
    EXPECT_EQ(ParseLine(line).result, code) << line;
    EXPECT_EQ(std::tie(command.*kFlag, command.bOptionEnable, command.bParseErr),
              std::tie(flag, enabled, refused))
        << line;
  }
  // Opening the gate has to wait until the loop is done, because the rows above expect it closed.
  // The word that was refused now sets its flag and prints nothing.
  SetSetting("gate", "1");
  EXPECT_EQ(ParseLine("-g5").out, "");
  EXPECT_TRUE(command.*kFlag && command.bOptionEnable);
}

// What the parser export makes of one line: its result, what it said and whether it refused it.
void ExpectExportParses(const std::string& line, int result, const std::string& said,
                        bool refused) {
  const Outcome parsed = CallWithLine(KAVU_FC_CommandLineParser, line);
  EXPECT_EQ(parsed.result, result) << line;
  EXPECT_EQ(parsed.out, said) << line;
  EXPECT_EQ(command.bParseErr, refused) << line;
}

// The export is called line after line by hosts that keep the library loaded.
TEST(ParserExport, StartsEachLineFromAFreshCommand) {
  SetDRELPath();
  // The refused line goes first on purpose: an error mark or an option left over from it would
  // spoil the valid line that follows.
  ExpectExportParses("-zz", 135, "Unsupported command line option!\n", true);
  ExpectExportParses("-i 0", 0, "", false);
  EXPECT_TRUE(command.bSearchByDevNumber && !command.bAllHBA);
}

// What a line sets that outlives its run, and that a parse through the export puts back.
TEST(Parser, SetsTheSwitchesThatOutliveARun) {
  const struct {
    std::string line;
    bool (*holds)();
  } cases[] = {
      {"-l 2", [] { return CoreGetTargestLUNDiscoveryOption() == 1; }},
      {"-g", [] { return CoreGetTargestLUNDiscoveryOption() == 0; }},
      {"-g --uefi --nvme", [] { return GetBfsConfigMode() == (kBootModeUefi | kBootModeNvme); }},
      {"-g -vtk", [] { return uOEMType == OemProgram::kVtk; }},
  };
  SetDRELPath();
  for (const auto& [line, holds] : cases) {
    // The second row expects 0 right after the first has set the discovery option to 1, so this
    // call and the parse must together clear what the previous row left.
    InitializeParameters();
    // ParseArg is called directly, since the export restores these switches before it returns and
    // `holds` would find nothing.
    const auto parse = [](int argc, char** argv) { return ParseArg(argc, argv); };
    EXPECT_EQ(CallWithLine(parse, line).result, 0) << line;
    EXPECT_TRUE(holds()) << line;
  }
}

// A parse runs nothing: the -o file is neither made nor kept for the next line, and the switches
// that one run leaves for the next are as they were. A run still opens its -o file, or refuses it.
TEST(ParserExport, OpensNoFileAndLeavesNothingForTheNextLine) {
  SetDRELPath();
  const auto lasting = [] {
    return std::tuple(GetBfsConfigMode(), uOEMType, CoreGetTargestLUNDiscoveryOption());
  };
  // The tuple holds copies, so the later parse cannot change the values it is compared with.
  const auto before = lasting();
  EXPECT_EQ(CallWithLine(KAVU_FC_CommandLineParser, "-o parsed.txt -v").result, 0);
  EXPECT_FALSE(Exists("parsed.txt"));
  EXPECT_EQ(CallWithLine(KAVU_FC_CommandLineParser, "--uefi --nvme -vtk -l 0").result, 0);
  EXPECT_EQ(lasting(), before);

  // The message must appear in the captured output. If the `-o` of the earlier parse still held,
  // it would go to `parsed.txt` instead.
  const Outcome next = ProcessLine("-c 99");
  EXPECT_EQ(next.result, 8);
  EXPECT_EQ(next.out, "Adapter not found!\n");
  EXPECT_FALSE(Exists("parsed.txt"));

  EXPECT_EQ(ProcessLine("-o run.txt -v").out, "");
  EXPECT_TRUE(Exists("run.txt"));
  const Outcome refused = ProcessLine("-g -o no/where");
  EXPECT_EQ(refused.result, 134);
  EXPECT_TRUE(refused.out.starts_with("Unable to open file 'no/where' for writing!\n")) << refused;
}

// The beacon list holds one entry fewer than the words after the adapter, and the state word is
// offered to it last.
TEST(ParserExport, AnswersTheTargetBeaconWithAFullList) {
  SetDRELPath();
  // Two words follow the adapter, so the list has room for one. The name fills it and `on` finds
  // it full, which gives 132 with no text and no refusal.
  ExpectExportParses("-tb 0 500601603ba01234 on", 132, "", false);
  ExpectExportParses("-tb 0 500601603ba01234 zz on", 132, "Invalid World Wide Port Name!\n", true);
  ExpectExportParses("-tb 0 500601603ba01234 off", 135, "Unsupported command line option!\n", true);
}

TEST(Parser, RefusesEachSwitchedOffWordAsItsGateSays) {
  const struct {
    const char* key;
    const char* line;
    int code;
    const char* said;
    // `-tm 0` and `-tp` both return 0 and print nothing, so this field alone tells a refusal from
    // a quiet skip.
    bool refused;
  } cases[] = {
      {"node.host.monitor.temperature.enable", "-tm 0", 0, "", true},
      {"node.host.monitor.temperature.enable", "-tm all", 0, "", true},
      {"node.host.monitor.temperature.enable", "-tm 0 x", 134,
       "Option requires additional input(s)!\n", true},
      {"node.agent.fabric.scanning.enable", "-tp", 0, "", false},
      {"node.hba.utility.fwtable.enable", "-u 0 /version", 0, "", false},
      {"node.hba.utility.edc.enable", "-sfp 0 --info version", 0, "", false},
      {"node.hba.diagnostics.lcb.enable", "-lcb 0 -BC on -DR 30", 0, "", false},
      {"node.hba.diagnostics.fcping.enable", "-fcp 0 500601603ba01234", 136, "", false},
      {"node.hba.virtual.qos.enable", "-qos 0 info", 136, "", false},
      {"node.hba.nvram.program.enable", "-pn 0 f.dat", 0, "Unsupported command line option!\n",
       true},
  };
  for (const auto& [key, line, code, said, refused] : cases) {
    SetSetting(key, "0");
    const Outcome parsed = ParseLine(line);
    // The setting is switched back on before the checks, so that the next row runs with only its
    // own key off.
    SetSetting(key, "1");
    EXPECT_EQ(parsed.result, code) << line;
    EXPECT_EQ(parsed.out, said) << line;
    EXPECT_EQ(command.bParseErr, refused) << line;
    // A switched-off option may stay enabled only if the line is also refused; otherwise a caller
    // would take the command as ready to run.
    EXPECT_FALSE(command.bOptionEnable && !refused) << line;
  }
}

TEST(Parser, SurvivesAnyWordsAndCallsNoDevice) {
  const std::vector<std::string> vocabulary = Split(
      "-i -t -l -pl -dm -ha -f -pr -x -h -s all 0 99999999999999999999 save --set --info %n "
      "010203 21000024ff010203 \xff\xfe - " +
          std::string(300, 'w'),
      " ");
  // The default seed gives the same sequence on every run, so a failing round can be repeated.
  std::minstd_rand random;
  for (int round = 0; round < 500; ++round) {
    std::string line;
    // The count is drawn once per line and ranges from 0 to 7, so empty lines are tried too.
    for (size_t left = random() % 8; left > 0; --left) {
      line += vocabulary[random() % vocabulary.size()] + " ";
    }
    // The outcome is ignored because many of these lines are rightly refused; what matters is that
    // the call returns.
    ParseLine(line);
  }
  // The log is not cleared at the start, so it must already be empty when this test begins.
  EXPECT_TRUE(DeviceCalls().empty());
}

}  // namespace
}  // namespace kavu::test
