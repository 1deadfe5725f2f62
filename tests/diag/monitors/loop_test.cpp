// The shared loop, the settings and the options of the command line.
#include "diag/monitors/loop.h"

#include <sys/stat.h>

#include "diag/monitors/fixture.h"
#include "diag/monitors/plot_tool.h"
#include "diag/monitors/settings.h"

namespace kavu::test {
namespace {

// "p" for each pass and "-" for each pause.
std::string Rhythm(Monitor monitor, std::string_view keys) {
  // A pause is recognised by the clock: a step of at least 1000 seconds between two readings
  // counts as one, which the time taken by a pass itself does not come near.
  constexpr int kPause = 1000;
  std::string rhythm;
  std::time_t before = CurrentTime();
  const auto note_pause = [&] {
    // The exchange stores the new reading and hands back the previous one, so each call measures
    // only the time since the call before it.
    if (CurrentTime() - std::exchange(before, CurrentTime()) >= kPause) rhythm += '-';
  };
  monitor.schedule.seconds = kPause;
  monitor.pass = [&] {
    note_pause();
    rhythm += 'p';
    return Next::kGoOn;
  };
  Capture([&] { return RunMonitor(monitor), 0; }, keys);
  // A pause after the last pass is followed by no further pass that could note it, so it is looked
  // for once more here.
  note_pause();
  return rhythm;
}

TEST(MonitorLoop, PausesByItsRuleAndTheEndOfInputIsNoKey) {
  // Keys are taken one after each pass. With three passes, kNotAfterLast and the key a, the first
  // pause is skipped and the second is kept, which gives pp-p. Where keys do not skip pauses, a
  // and then a newline give p-p-, so the pause after the second pass still takes place although
  // the newline ends the run. A pass count of 0 sets no limit: four keys give four passes, the
  // last key being the stop key.
  const struct {
    unsigned passes;
    Pause pause;
    bool key_skips_pause;
    const char* keys;
    const char* rhythm;
  } cases[] = {
      {1, Pause::kNotAfterFirst, true, "", "p"},
      {3, Pause::kNotAfterFirst, true, "", "pp-p-"},
      {3, Pause::kNotAfterFirst, true, "a\n", "pp"},
      {3, Pause::kNotAfterLast, true, "", "p-p-p"},
      {3, Pause::kNotAfterLast, true, "a", "pp-p"},
      {1, Pause::kUnlessSinglePass, true, "", "p"},
      {2, Pause::kUnlessSinglePass, true, "", "p-p-"},
      {3, Pause::kUnlessSinglePass, false, "a\n", "p-p-"},
      {0, Pause::kUnlessSinglePass, false, "aaa\n", "pppp"},
  };
  for (const auto& c : cases) {
    const Monitor monitor = {{c.passes}, c.pause, c.key_skips_pause, '\n'};
    EXPECT_EQ(Rhythm(monitor, c.keys), c.rhythm) << c.passes << " passes, keys " << c.keys;
  }
}

TEST(MonitorLoop, StopsAtTheConfiguredKeyAndGivesTheTerminalBack) {
  // With q as the stop key, the two newlines no longer end the run. They are spent after passes
  // one and two, and q ends it after the third.
  SetSetting("node.app.diag.ascii.abortkey", "q");
  EXPECT_EQ(CountLines(RunHost("-gs 0 AP 0", "\n\nq"), "Monitoring"), 3U);
  Terminal terminal("-gs 0 AP 0");
  ASSERT_TRUE(terminal.Await("ENTER - Stop"));
  terminal.Type("q");
  EXPECT_EQ(terminal.Finish().result, 0);
  // The monitor reads single keys, so it must put the terminal back into line mode on its way out,
  // or the user's shell would be left in the changed mode.
  EXPECT_TRUE(terminal.IsCooked());
}

TEST(MonitorLoop, NoonIsPm) {
  // Months count from 0 and years from 1900, so this is 3 March 2024. The loop sets the hour anew
  // each time, since mktime may adjust the fields it is given.
  std::tm local = {.tm_sec = 9, .tm_min = 5, .tm_mday = 3, .tm_mon = 2, .tm_year = 124};
  for (const auto& [hour, text] : {std::pair{0, "12:05:09 AM"},
                                   {11, "11:05:09 AM"},
                                   {12, "12:05:09 PM"},
                                   {14, "02:05:09 PM"}}) {
    local.tm_hour = hour;
    EXPECT_EQ(ClockTimeText(std::mktime(&local)), text);
  }
}

TEST(MonitorSettings, AreStoredCutAndResetThroughTheExports) {
  char value[KAVU_MONITOR_SETTING_SIZE];
  // A number beyond the limit is stored as the limit, 300 as 256, and a text of 400 characters is
  // cut to 319. LF and LogToFile are two names of one setting.
  KAVU_AddUserDataForHBAStatistics("autopoll", "300");
  EXPECT_EQ(ReadSchedule(UserHBAStatTable).passes, 256U);
  KAVU_AddUserDataForHBAStatistics("LF", std::string(400, 'x').c_str());
  KAVU_GetStatisticsUserConfig("LogToFile", value);
  EXPECT_EQ(value, std::string(319, 'x'));

  // The statistics export raises 70 to 100, while the temperature export keeps 70. The same getter
  // reads both back, so the two exports write to one stored value, and the reset returns it to
  // 120. An unknown name such as DF gives -1.
  KAVU_AddUserDataForHBAStatistics("HI", "70");
  EXPECT_EQ(KAVU_GetStatisticsUserConfig("HI", value), 100);
  KAVU_AddUserInputForTemperatureMonitoring("HI", "70", 5);
  EXPECT_EQ(KAVU_GetStatisticsUserConfig("HI", value), 70);
  KAVU_ResetUserStatSettings();
  EXPECT_EQ(KAVU_GetStatisticsUserConfig("HI", value), 120);
  EXPECT_EQ(KAVU_GetStatisticsUserConfig("DF", value), -1);
  EXPECT_EQ(KAVU_GetLinkStatusUserConfig("sr", value), 5);

  // The array decays to a pointer, so the function cannot see its 256 bytes. It cuts the message
  // to the seven characters the buffer already holds, which leaves "Invalid".
  char message[256] = "1234567";
  EXPECT_EQ(KAVU_ParseUserInputForTemperatureMonitoring("SR", "1", message), 602);
  EXPECT_STREQ(message, "Invalid");
  EXPECT_EQ(KAVU_ParseHBAStatisticsParameters("SR", "1", message), 0);
  EXPECT_EQ(KAVU_ParseHBAStatisticsParameters("SR", nullptr, message), 52);
}

TEST(MonitorOptions, AreRefusedBeforeAnyDeviceIsTouched) {
  constexpr char kInput[] = "Invalid/unsupported input!";
  constexpr char kUnsupported[] = "Unsupported command line option!";
  constexpr char kMissing[] = "Option requires additional input(s)!";
  // Many values lie just outside a range, such as 257 where the settings test above shows a limit
  // of 256. Others are options that one monitor knows and another refuses, such as HI with -ls.
  const std::pair<const char*, const char*> cases[] = {
      {"-gs", kUnsupported},
      {"-gs 0 --clear", kUnsupported},
      {"-gs 0 AP 257", kInput},
      {"-gs 0 SR 0", kInput},
      {"-ls 0 HI 5", "Invalid/unsupported option!"},
      {"-tm 0 SR 1", kInput},
      {"-tm 0 HI 101", kInput},
      {"-tm 0 AP", kMissing},
      {"-tr 0", kMissing},
      {"-tr 0 --info x", "Unsupported command line option '--info'!"},
      {"-scm 0", kUnsupported},
      {"-scm 0 --hba x", kUnsupported},
      {"-scm 0 --profile", kUnsupported},
      {"-scm 0 --profile AC 4", kUnsupported},
      {"-scm all --mon", kUnsupported},
      {"-scm all --mon -I 86401", kInput},
      {"-scm all --mon --Period 0", kInput},
      {"-fwdump all f", "Unsupported command line option 'f'!"},
      {"-fwdump 0 f --type bin", "Unsupported command line option 'f'!"},
      {"-mpidump 0", kMissing},
      {"-mpidump 0 --save", kMissing},
  };
  for (const auto& [line, text] : cases) {
    const Outcome run = RunHost(line);
    EXPECT_EQ(run.result, 134) << line;
    EXPECT_TRUE(run.HasLine(text)) << line << run;
  }
  // Checked once after the whole table: no line may have reached a device call before it was
  // refused.
  EXPECT_THAT(DeviceCalls("ZD"), testing::IsEmpty());
}

TEST(MonitorOptions, OnlyTheBandwidthMonitorTakesAllAdapters) {
  ExpectFailure("-gs all", 8, "Adapter not found!");
  ExpectFailure("-tr all --info", 136, "This feature is not available or disabled!");
  ExpectFailure("-zefn all --hba", 136, "Unsupported command line option!");
  // This is the reverse case: -scm with --mon is refused for a single adapter, even though its
  // options are valid.
  ExpectFailure("-scm 0 --mon -P 60", 136, "This feature is not available or disabled!");
}

TEST(PlotTool, IsFoundOnlyWhenItsOwnerMayRunIt) {
  StartMenus();
  EXPECT_EQ(DRELFindExternalPlotToolPath(), -1);
  SetSetting("node.app.external.plot.path", "tools");
  // The file exists but may not be executed yet, so the search still fails. Only the owner's
  // execute right, added below, makes it count, and its being empty does not matter because it is
  // looked for and not started.
  WriteText("tools/gnuplot", "");
  EXPECT_EQ(DRELFindExternalPlotToolPath(), -1);
  chmod("tools/gnuplot", S_IRWXU);
  EXPECT_EQ(DRELFindExternalPlotToolPath(), 0);
  EXPECT_EQ(CoreGetExternalPlotToolPath(), "tools/gnuplot");
}

}  // namespace
}  // namespace kavu::test
