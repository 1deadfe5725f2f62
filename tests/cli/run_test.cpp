#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "cli/command_line.h"
#include "cli/help/help.h"
#include "frame/text.h"
#include "support/box.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

constexpr size_t kBannerLines = 5;

TEST(CommandLine, EndsWithoutTouchingADevice) {
  SetSetting("node.agent.fabric.scanning.enable", "0");
  const struct {
    const char* line;
    int result;
    const char* said;
  } cases[] = {
      {"-v", 0, "Version 2.7.0 (Build 6)"},
      {"-h", 0, "USAGE: trevix <command> [<hba> | all] [<options>] [<switches>]"},
      {"-t -h", 0, "Target Information Command"},
      {"-g 0 -h", 0, "Host Information Command"},
      {"-f -h", 0, "Input File Command"},
      {"-f missing", 134, "Input File Command"},
      {"-l all", 134, "LUNs Information Command"},
      {"-x -i -h", 0, "Online help is not available with XML output!"},
      {"-tp", 0, "This feature is not available or disabled!"},
      {"INT", 0, "This feature is not available or disabled!"},
  };
  for (const auto& [line, result, said] : cases) {
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, result) << line;
    EXPECT_EQ(run.exit_status, result) << line;
    EXPECT_TRUE(run.HasLine(said)) << line << run;
  }
  EXPECT_TRUE(DeviceCalls().empty());
}

TEST(CommandLine, RefusesInXmlWithOneDocument) {
  const Outcome run = RunHost("-t 0 21000024ffxx0000 -x");
  EXPECT_EQ(run.result, 134);
  EXPECT_EQ(XmlError(run.out), "");
  EXPECT_TRUE(run.Says("Invalid World Wide Port Name!")) << run;
  EXPECT_TRUE(RunHost("-x -o system").Says("Cannot generate xml output format to the system log"));
}

TEST(CommandLine, AppendsToTheOutputFileOrKeepsSilent) {
  EXPECT_EQ(RunHost("-v -s").out, "");
  EXPECT_EQ(RunHost("-v -o out").out, "");
  EXPECT_EQ(RunHost("-o out -s -v").out, "");
  EXPECT_EQ(Lines(ReadText("out")).size(), 2 * kBannerLines);
}

TEST(CommandLine, GivesTheVersionInXml) {
  for (const char* line : {"-v -x", "-v -x2"}) {
    EXPECT_EQ(XPath(RunHost(line).out, "//VersionInfo/Version"), "v2.7.0 Build 6 ");
  }
}

// Trace on the console goes to standard error, also before the -x switch is read, so that
// standard output holds one whole document.
TEST(CommandLine, TracesOutsideTheDocument) {
  const std::string settings = ReadText(InstalledFile("vospi.properties"));
  const auto expect_whole_documents = [](const std::string& why) {
    for (const char* line : {"-g -x", "-i 0 -x", "-i 0 -x2"}) {
      const Outcome run = RunHost(line);
      EXPECT_TRUE(run.out.starts_with("<?xml")) << why << ": " << line << "\n" << run;
      EXPECT_EQ(XmlError(run.out), "") << why << ": " << line;
    }
  };
  SetSetting("node.app.messages.trace.enable", "1");
  expect_whole_documents("tracing");
  EXPECT_TRUE(Contains(RunHost("-g -x").err, "Debug: "));
  const Outcome text = RunHost("-g");
  EXPECT_FALSE(Contains(text.out, "Debug: ")) << text;
  EXPECT_TRUE(Contains(text.err, "Debug: "));

  // Without their switches, the core's messages are on.
  for (const char* damaged : {"", "\x01\xff=\n==\nnode.app.core.messages.disable=\x7f\n"}) {
    WriteText(InstalledFile("vospi.properties"), damaged);
    expect_whole_documents("damaged settings");
  }
  WriteText(InstalledFile("vospi.properties"), settings);
}

TEST(Help, PrintsItsFileAsDataOrSaysThatItIsMissing) {
  const std::string path = InstalledFile("fc_contents.dat");
  WriteText(path, "100%s\n");
  EXPECT_TRUE(RunHost("-h").out.ends_with("\n100%s\n\n"));
  std::remove(path.c_str());
  EXPECT_TRUE(RunHost("-h").HasLine("Couldn't open file " + path + " for reading."));
}

TEST(Help, ShowsASectionOnlyWhileItIsSwitchedOn) {
  SetDRELPath();
  command.bHelp = command.bTolvaDevice = true;
  const auto help = [] { return Capture([] { return ProcessHelpArg(), 0; }); };
  SetSetting("node.tolva.reset.fcoe.enable", "0");
  const Outcome without = help();
  EXPECT_FALSE(without.HasLine("   FCoE Reset:"));
  EXPECT_EQ(std::ranges::count(Lines(without.out), "Ambrolux KAVU"), 3);
  SetSetting("node.tolva.reset.fcoe.enable", "1");
  EXPECT_TRUE(help().HasLine("   FCoE Reset:"));
}

// What a command's help offers, its parser takes.
TEST(Help, OffersWhatTheParserTakes) {
  EXPECT_TRUE(RunHost("-pl -h").HasLine(
      "    <name>      Letters, digits and the characters @ _ # %, up to 79 of them"));
  EXPECT_EQ(ParseLine("-pl 0 --set 0 1 " + std::string(79, 'n')).result, 0);
  EXPECT_FALSE(command.bParseErr);
  EXPECT_TRUE(ParseLine("-pl 0 --set 0 1 " + std::string(80, 'n')).Says("can not exceed 80"));

  // -F is the input file switch wherever it stands, so the monitor can only take --File.
  EXPECT_FALSE(RunHost("-scm -h").Says("(-F)"));
  EXPECT_EQ(ParseLine("-scm all --mon --File 1").result, 0);
  EXPECT_FALSE(command.bParseErr);
  EXPECT_TRUE(ParseLine("-scm all --mon -F 1").Says("Unable to open file '1' for reading!"));
}

// "trevix <command> -h" explains each command that the general help lists.
TEST(Help, GivesEveryListedCommandAPageOfItsOwn) {
  const std::string general = "\"trevix <command> -h\" explains a command.";
  const std::string contents = ReadText(InstalledFile("fc_contents.dat"));
  const size_t first = contents.find("\nINFORMATION\n");
  const size_t last = contents.find("\nSWITCHES\n");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(last, std::string::npos);
  std::vector<std::string> words;
  for (const std::string& line : Lines(contents.substr(first, last - first))) {
    for (size_t at = line.find(" -"); at != std::string::npos; at = line.find(" -", at + 1)) {
      words.push_back(line.substr(at + 1, line.find(' ', at + 1) - at - 1));
    }
  }
  EXPECT_GT(words.size(), 50U);
  // Each page's example, by the machine that its note names; one whose note says what it needs
  // is only read.
  std::map<std::string, std::vector<std::string>> examples;
  for (const std::string& word : words) {
    const Outcome help = RunHost(word + " -h");
    EXPECT_FALSE(help.Says(general)) << word;
    EXPECT_TRUE(help.Says("USAGE:")) << word;
    const std::vector<std::string> lines = Lines(help.out);
    const auto heading = std::ranges::find(lines, "EXAMPLE:");
    if (heading == lines.end()) continue;  // the QoS page, whose feature this platform lacks
    ASSERT_NE(heading + 1, lines.end()) << word;
    std::string example = heading[1].substr(heading[1].find_first_not_of(' '));
    ASSERT_TRUE(example.starts_with("trevix ")) << word;
    std::string machine = "lab";
    if (const size_t note = example.find("     ("); note != std::string::npos) {
      const std::string said = example.substr(note);
      example.resize(note);
      if (said.find("(needs ") != std::string::npos) continue;
      const size_t named = said.find(" machine)");
      ASSERT_NE(named, std::string::npos) << word << said;
      machine = said.substr(said.rfind(' ', named - 1) + 1, named - said.rfind(' ', named - 1) - 1);
    }
    examples[machine].push_back(example.substr(std::string("trevix ").size()));
  }
  for (const auto& [machine, lines] : examples) {
    UseMachine(machine);
    for (const std::string& line : lines)
      EXPECT_EQ(RunHost(line).result, 0) << machine << ": " << line;
  }
}

// What the pages of some commands say of their words, as users read it.
TEST(Help, SaysWhatTheWordsDo) {
  const struct {
    const char* line;
    std::vector<std::string> says;
  } cases[] = {
      {"-tb -h",
       {"    Flashes the activity LED of targets: with on or preset 12 times, with 0 or 1 until "
        "Enter is",
        "    pressed.", "    <state>     on or preset: blinks 12 times and ends;",
        "                0 or 1: the same patterns, until Enter is pressed"}},
      {"-fcep -h",
       {"    -fcid       (--FCId) Port ID, 6 hex digits, of a target of the port; without -wwn the",
        "                frames go to that target's port name, and a port ID that no target has "
        "gives 207"}},
      {"-mpidump -h",
       {"    --trigger   Asks for a dump, which the adapter refuses: the result is always 367"}},
      {"-b -h",
       {"    --force     Keeps the adapter from resetting after the writes, so that a reboot must "
        "follow:",
        "                on the converged adapters and on a 27xx updated offline; elsewhere it "
        "changes",
        "                nothing (the writes of a 28xx, or of a 27xx online, never reset it)"}},
      {"-e -h", {"    trevix -e <hba> | all  view | info [<mode>]"}},
      {"-r -h", {"    trevix -r <hba> | all  <file> [--force]"}},
      {"-v -h", {"Application Version Command", "    trevix -v"}},
      {"-gnvl -h", {"    trevix -gnvl <hba> | all  <file>"}},
      {"-sd -h", {"    trevix -sd <hba>"}},
  };
  for (const auto& row : cases) {
    const Outcome help = RunHost(row.line);
    for (const std::string& line : row.says) EXPECT_TRUE(help.HasLine(line)) << row.line << line;
  }
}

TEST(ExitCodes, AreReadAlikeForTextAndXml) {
  WriteText(
      InstalledFile("fcdrel-exitcodes.txt"),
      "# comment\n  # comment\n\n---\n8=NOT_FOUND, A <port> is missing\r\n3= Busy ,one, two\n7");
  const std::vector<std::string> lines = Lines(RunHost("-ei").out);
  ASSERT_EQ(lines.size(), 4 + 3u);
  EXPECT_EQ(lines[4], "8\tNOT_FOUND" + std::string(31, ' ') + "A <port> is missing");
  EXPECT_EQ(lines[5], "3\tBusy" + std::string(36, ' ') + "two");

  const std::string document = RunHost("-ei -x").out;
  EXPECT_EQ(XPath(document, "count(//ReturnCode)"), "3");
  EXPECT_EQ(XPath(document, "//ReturnCode[@Number=8]/@Description"), "A <port> is missing");
}

TEST(ExitCodes, FailWithoutTheirFile) {
  std::remove(InstalledFile("fcdrel-exitcodes.txt").c_str());
  for (const char* line : {"-ei", "-ei -x"}) {
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, 1);
    EXPECT_TRUE(run.Says("Unable to open file")) << run;
  }
}

TEST(ExitCodes, ShipInRisingOrderAndWellFormed) {
  int previous = -1;
  for (const std::string& line : Lines(ReadText(InstalledFile("fcdrel-exitcodes.txt")))) {
    if (line.starts_with('#')) continue;
    const std::vector<std::string> fields = Split(line, "=,");
    ASSERT_EQ(fields.size(), 3u) << line;
    EXPECT_LE(fields[1].size(), 39u) << line;
    EXPECT_GT(std::stoi(fields[0]), previous) << line;
    previous = std::stoi(fields[0]);
  }
}

TEST(HostReport, ListsThePortsInEveryFormat) {
  const Outcome text = RunHost("-g");
  EXPECT_EQ(text.result, 0);
  EXPECT_TRUE(text.Says("OS Type                        : Linux")) << text;
  EXPECT_TRUE(text.Says("ZDM API Version                : ")) << text;

  const std::string first = RunHost("-g -x").out;
  EXPECT_EQ(XPath(first, "count(//Host/HBA[@Port])"), "4");
  EXPECT_EQ(XPath(first, "//NumOfHBA"), "3");
  EXPECT_EQ(XPath(first, "count(//FOAPIVersion)"), "0");
  const std::string second = RunHost("-g -x2").out;
  EXPECT_EQ(XPath(second, "//HBA[@Instance=1]/@HBAPort"), "2");
  EXPECT_EQ(XPath(second, "count(//FOAPIVersion)"), "1");
}

TEST(HostReport, SaysWhenThereIsNoAdapter) {
  UseMachine("empty");
  EXPECT_EQ(RunHost("-g").result, 8);
  EXPECT_EQ(XPath(RunHost("-g -x").out, "//NumOfHBA"), "0");
}

}  // namespace
}  // namespace kavu::test
