#include "frame/console.h"

#include <gmock/gmock.h>

#include "fixture.h"
#include "frame/hex_dump.h"

namespace kavu {
namespace {

using testing::MatchesRegex;
using Console = FrameTest;
using Loggers = FrameTest;

void PrintOneOfEach() {
  vumoPrint("line");
  vumoDiagnosticsPrint("%s", "50%s ");
  DrelPrint(kLogInfo, "i ");
  DrelPrint(kLogError, "e ");
  DrelPrint(kLogPlain, "p ");
  debugPrint(kDetailLevel, "never");
}

TEST_F(Console, EachPrinterHasItsOwnRuleForSilenceAndXml) {
  const struct {
    OutputMode mode;
    bool to_file;
    const char *out, *err, *file;
  } kCases[] = {
      {{}, false, "line\n50%s Info: i p ", "Error: e ", ""},
      {{.bSilent = true}, false, "", "", ""},
      {{.bXmlOutPut = true}, false, "line\n50%s p ", "Error: e ", ""},
      {{}, true, "", "", "line\n50%s Info: i Error: e p "},
      {{.bSilent = true}, true, "", "", "line\n"},
  };
  for (const auto& test : kCases) {
    output = test.mode;
    SetLogFileName(Write("report", ""));
    if (test.to_file) DRELInitializeLogFile("a+");
    const Printed printed = Capture(PrintOneOfEach);
    DRELUnInitializeLogFile();
    EXPECT_EQ(printed.out, test.out);
    EXPECT_EQ(printed.err, test.err);
    EXPECT_EQ(Read("report"), test.file);
  }
}

TEST_F(Console, OnlyWholeLinesEscapeTheLengthLimit) {
  const std::string text(600, 'x');
  EXPECT_EQ(Capture([&] { vumoPrint("%s", text.c_str()); }).out, text.substr(0, 255) + "\n");
  EXPECT_EQ(Capture([&] { EXPECT_EQ(CV_Unicode_StdPrint("%s", text.c_str()), 600); }).out,
            text.substr(0, 511));
  EXPECT_EQ(Capture([&] { PrintWholeLine(text); }).out, text + "\n");
}

TEST_F(Console, SystemLogLinesAreStamped) {
  output.bSysLog = true;
  EXPECT_THAT(Capture(PrintBlankLine).out, MatchesRegex(kStamp + "\n"));
  EXPECT_THAT(Capture([] { debugPrint(2, "x"); }).out, MatchesRegex(kStamp + "x\n"));
}

TEST_F(Console, AnOverlongOutputNameOpensNoFile) {
  const std::string name = Path(std::string(240, 'a'));
  SetLogFileName(name);
  EXPECT_EQ(DRELInitializeLogFile("a+"), 1);
  EXPECT_FALSE(isFileExists(name) || isFileExists(name.substr(0, 255)));
}

TEST_F(Console, HexDumpPadsItsLastRow) {
  const std::string dump =
      "          00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f \n"
      "00000000  41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f 50  ABCDEFGHIJKLMNOP\n"
      "00000010  25 1f 80 " +
      std::string(14, ' ') + "%..\n000020  \n";
  const ByteView bytes = ByteView::OfText("ABCDEFGHIJKLMNOP%\x1f\x80");
  EXPECT_EQ(Capture([&] { HexDump(bytes); }).out, dump);
  EXPECT_EQ(Capture([&] { CoreHexDump(bytes); }).out, "");
  SetQuiet(false);
  EXPECT_EQ(Capture([&] { CoreHexDump(bytes); }).out, "        \n" + dump);
}

TEST_F(Loggers, TheCoreLoggerObeysOnlyTheQuietMode) {
  const auto log = [] {
    CoreLogMessage(kLogPlain, "a");
    CoreLogMessage(kLogError, "b");
  };
  EXPECT_EQ(Capture(log).err, "");
  SetQuiet(false);
  output = {.bSilent = true, .bXmlOutPut = true};
  const Printed logged = Capture(log);
  EXPECT_EQ(logged.out, "");
  EXPECT_EQ(logged.err, "Unknown: a\nError: b\n");
}

TEST_F(Loggers, TheMenuLoggerHidesOnlyDebugLinesAndTracesOutOfTheScreen) {
  const auto log = [] {
    MenuTrace("a\n");
    DRELMenuLogMessage(kLogDebug, "c\n");
    DRELMenuLogMessage(kLogError, "b\n");
  };
  EXPECT_EQ(Capture(log).out, "Error: b\n");
  EXPECT_EQ(Capture(log).err, "");
  SetCoreEnableDebugMessage(1);
  const Printed traced = Capture(log);
  EXPECT_EQ(traced.out, "Error: b\n");
  EXPECT_EQ(traced.err, "Debug: a\nDebug: c\n");
}

// A device's text among a message's own lines cannot control the terminal, whichever logger
// writes it; the lines themselves are kept.
TEST_F(Loggers, EachShowsTheControlBytesOfItsTextAsQuestionMarks) {
  constexpr char kDeviceText[] = "a\x1b[2J\x01\x7f\xff";
  constexpr char kShown[] = "a?[2J??\xff";
  SetQuiet(false);
  SetCoreEnableDebugMessage(1);
  const std::function<void()> kLoggers[] = {
      [&] { CoreLogMessage(kLogError, "%s", kDeviceText); },
      [&] { CoreTrace("\t%s\n", kDeviceText); },
      [&] { Trace("%s", kDeviceText); },
      [&] { DRELLogMessage(kLogError, "%s", kDeviceText); },
      [&] { MenuTrace("\t%s\n", kDeviceText); },
      [&] { DRELMenuLogMessage(kLogError, "\t%s\n", kDeviceText); },
  };
  for (const auto& log : kLoggers) {
    const Printed printed = Capture(log);
    const std::string all = printed.out + printed.err;
    EXPECT_THAT(all, testing::HasSubstr(kShown)) << all;
    EXPECT_EQ(all.find_first_of("\x1b\x01\x7f"), std::string::npos) << all;
  }
  EXPECT_THAT(Capture(kLoggers[1]).err, testing::EndsWith(std::string("\t") + kShown + "\n\n"));

  std::filesystem::create_directory(Path("t"));
  Write("vospi.properties", "node.app.messages.trace.file=" + Path("t/trace.log") + "\n");
  ASSERT_EQ(SetAppTraceFileName(), 0);
  Trace("%s", kDeviceText);
  const std::string file = std::filesystem::directory_iterator(Path("t"))->path();
  EXPECT_THAT(*ReadTextFile(file), testing::EndsWith(std::string(" : ") + kShown + "\n"));
}

TEST_F(Loggers, TheTraceFileIsNamedAfterTheTimeAndHasNoTypeWords) {
  for (const std::string name : {"a/trace.txt", "b/trace"}) {
    const std::string folder = Path(name.substr(0, 2));
    std::filesystem::create_directory(folder);
    Write("vospi.properties", "node.app.messages.trace.file=" + Path(name) + "\n");
    ASSERT_EQ(SetAppTraceFileName(), 0);
    SetCoreEnableDebugMessage(1);
    DRELLogMessage(kLogError, "kept");
    output.bXmlOutPut = true;
    Trace("dropped");
    output = {};
    SetCoreEnableDebugMessage(0);

    const std::string file = std::filesystem::directory_iterator(folder)->path();
    EXPECT_THAT(file, MatchesRegex(".*(a/trace\\.[0-9]{14}\\.txt|b/trace\\.[0-9]{14}\\.log)"));
    EXPECT_THAT(*ReadTextFile(file), MatchesRegex(kStamp + "kept\n"));
  }
}

// The trace file's name is known in advance, so one could be planted; and it may be in /var/log.
TEST_F(Loggers, TheTraceFileIsSharedAndNeverWrittenThroughALink) {
  std::filesystem::create_directory(Path("t"));
  Write("vospi.properties", "node.app.messages.trace.file=" + Path("t/trace.log") + "\n");
  ASSERT_EQ(SetAppTraceFileName(), 0);
  SetCoreEnableDebugMessage(1);
  const mode_t before = umask(0);
  Trace("first");
  umask(before);
  const std::string file = std::filesystem::directory_iterator(Path("t"))->path();
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0644));

  std::filesystem::remove(file);
  std::filesystem::create_symlink(Write("victim", "secret"), file);
  const Printed printed = Capture([] { Trace("second"); });
  EXPECT_EQ(printed.out, "");
  EXPECT_THAT(
      printed.err,
      testing::StartsWith("Error: " + file + " is a symbolic link and is not written through.\n"));
  EXPECT_THAT(printed.err, testing::EndsWith(" : Debug: second\n"));
  EXPECT_EQ(Read("victim"), "secret");
}

TEST_F(Loggers, TheTraceFallsBackToTheConsoleForGood) {
  Write("vospi.properties", "node.app.messages.trace.file=" + Path("no/" + std::string(400, 't')));
  ASSERT_EQ(SetAppTraceFileName(), 0);
  EXPECT_EQ(Capture([] { Trace("off"); }).err, "");
  SetCoreEnableDebugMessage(1);
  const Printed traced = Capture([] { Trace("a"); });
  EXPECT_EQ(traced.out, "");
  EXPECT_THAT(traced.err, MatchesRegex(kStamp + "Debug: a\n"));
  std::filesystem::create_directory(Path("no"));
  EXPECT_THAT(Capture([] { DRELLogMessage(kLogError, "b"); }).err,
              MatchesRegex(kStamp + "Error: b\n"));
}

}  // namespace
}  // namespace kavu
