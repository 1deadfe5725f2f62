// The congestion monitors and the congestion profile.
#include "adapter/congestion.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "adapter/flash_status.h"
#include "adapter/nvram_write.h"
#include "diag/monitors/congestion_statistics.h"
#include "diag/monitors/fixture.h"
#include "frame/format.h"
#include "support/box.h"
#include "support/device.h"
#include "zdm/nvram.h"
#include "zdm/regions.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

// Each counter is `base` plus its position.
std::string Counted(int base) {
  std::string members;
  for (int slot = 0; slot < 27; ++slot) {
    members += Format("%s\"%d\": %d", slot ? ", " : "", slot, base + slot);
  }
  return R"("congestion_statistics": {)" + members + "}";
}

// The disk has the loop id that the port's own entry carries.
void UseCountingPort() {
  UsePortWithDisk(R"("device": "0x2281", )" + Counted(100), R"("loop_id": 128, )" + Counted(200));
}

TEST(CongestionStatistics, ShowsThePortOrItsTargets) {
  UseCountingPort();
  const Outcome port = RunHost("-scm 0 --stats");
  EXPECT_EQ(CountLines(port, "HBA WWPN"), 1U);
  EXPECT_TRUE(
      port.Says("Cleared Congestion Count: 102\nThrottled Up Count: 104\n"
                "Throttled Down Count: 103\nBottom Out Count: 106\n"))
      << port;
  const Outcome targets = RunHost("-scm 0 --tgtstats AP 2");
  EXPECT_EQ(CountLines(targets, Format("Target WWPN: %s", kDiskName)), 2U);
  EXPECT_TRUE(targets.Says("Invalid CRC Count: 213\nCongestion Clear Count: 219\n")) << targets;
  EXPECT_TRUE(targets.Says("Link Uncorrectable FEC Count: 226\nPUN Count: 225\n"));

  const std::string xml = RunHost("-scm 0 --stats -x").out;
  EXPECT_EQ(XPath(xml, "count(//CongestionStatistics/Initiator/*)"), "9");
  EXPECT_EQ(XPath(xml, "count(//CongestionStatistics/Target/*)"), "22");
  EXPECT_EQ(XPath(xml, "//Initiator/CongestionWarningCount"), "101");
  EXPECT_EQ(XPath(xml, "//Target/PUNClearCount"), "224");

  EXPECT_EQ(RunHost("-scm 0 --clear").out, "ZEFN Statistics of HBA 0 (M) have been reset.\n");
  EXPECT_THAT(DeviceCalls("ZDSendSCMMgmt"), ElementsAre(HasSubstr("command=3")));
  EXPECT_TRUE(RunHost("-scm 0 --stats").HasLine("Congestion Alarm Count: 0"));
}

TEST(CongestionStatistics, LogsThroughTheExports) {
  UseCountingPort();
  StartMenus();
  KAVU_AddUserDataForHBAStatistics("AP", "1");
  KAVU_AddUserDataForHBAStatistics("LF", "stats");
  RunMenuScript(KAVU_SANCongMgmtStatistics, 0, "");
  RunMenuScript(KAVU_SANCongMgmtTargetStatistics, 0, "");
  const auto columns = [](const std::string& line) {
    return std::count(line.begin(), line.end(), ',');
  };
  for (const char* log : {"/var/log/stats.csv", "/var/log/zefn_initiator_stats.csv"}) {
    const auto lines = LogLines(log);
    ASSERT_EQ(lines.size(), 2U) << log;
    EXPECT_EQ(columns(lines[0]), columns(lines[1])) << log << ": the header names every column";
  }
  EXPECT_THAT(LogLines("/var/log/stats.csv"),
              ElementsAre(EndsWith(R"("CongestionDeviceSpecificCnt","LinkUncorrectableFECCnt")"),
                          EndsWith("aa,100,101,102,104,103,106,105,107,108,109,110,114,111,112,113,"
                                   "115,116,117,118,119,120,121,122,123,126")));
  EXPECT_THAT(LogLines("/var/log/zefn_initiator_stats.csv"),
              ElementsAre(EndsWith(R"("PeerCongestionDeviceSpecificCnt","PUNCnt","PUNClearCnt")"),
                          EndsWith("01,202,204,203,206,205,207,208,209,210,214,211,212,213,215,216,"
                                   "217,218,219,220,221,222,223,225,226")));

  WriteText("logs/other", "");
  KAVU_AddUserDataForHBAStatistics("LF", "logs/t.CSV");
  InjectFault("ZDGetPortSCMStatisticsFC");
  RunMenuScript(KAVU_SANCongMgmtTargetStatistics, 0, "");
  EXPECT_EQ(LogLines("logs/zefn_initiator_t.CSV").size(), 1U);
}

TEST(CongestionStatistics, AFailedReadShowsItsTextAndNoCounters) {
  UseCountingPort();
  InjectFault("ZDGetSCMStatistics; ZDGetPortSCMStatisticsFC status=0x2000006F");
  const Outcome port = RunHost("-scm 0 --stats");
  EXPECT_TRUE(port.HasLine("Unable to retrieve SCMR statistics for initiator!")) << port;
  EXPECT_FALSE(port.Says("Count:"));
  EXPECT_TRUE(RunHost("-scm 0 --tgtstats").HasLine("FW mailbox failed"));
  EXPECT_EQ(XPath(RunHost("-scm 0 --stats -x").out, "count(//CongestionStatistics/*)"), "0");
}

TEST(CongestionStatistics, Gates) {
  UseMachine(R"({"cards": [
      {"device": "0x2532", "model": "M", "ports": 1},
      {"device": "0x2281", "model": "M", "ports": 1, "driver": {"attributes": 0}},
      {"device": "0x2281", "model": "M", "ports": 1, "nvram": {"137": 1}},
      {"device": "0x2281", "model": "M", "ports": 1, "online": false},
      {"device": "0x2281", "model": "M", "ports": 1, "driver": {"attributes": "0x4000000"}}]})");
  for (const std::string word : {" --stats", " --tgtstats", " --clear"}) {
    ExpectFailure("-scm 0" + word, 7,
                  "Operation not supported or disabled with current HBA 0 (M)!");
    ExpectFailure("-scm 1" + word, 120, "Command aborted (Unsupported OS or driver)!");
    ExpectFailure("-scm 2" + word, 267, "ZEFN feature is currently disabled with HBA 2 (M)!");
  }
  // A port whose link is down, or that sees no target, is in a state, which fails nothing.
  for (const auto& [line, shows] :
       {std::pair{"-scm 3 --tgtstats", "Command aborted. HBA 3 (M) link is currently down"},
        std::pair{"-scm 4 --tgtstats", "HBA 4 (M) has no connected storage devices"}}) {
    const Outcome state = RunHost(line);
    EXPECT_EQ(state.result, 0) << line << state;
    EXPECT_EQ(state.out, std::string(shows) + "\n") << line << state;
  }
  ExpectFailure("-scm 0 --config", 121, "Congestion management is not supported with HBA 0 (M)");
  ExpectFailure("-scm 1 --profile AC 1", 120, "Command aborted (Unsupported OS or driver)!");
  EXPECT_EQ(RunHost("-scm 1 --config -x").result, 264);
  EXPECT_EQ(XPath(RunHost("-scm 4 --config -x").out, "normalize-space(//ZEFN)"), "Enabled");
}

// An NVRAM variable that could not be read is no value: the switch is not shown, nor taken as
// off, and the command fails with a read failure.
TEST(CongestionProfile, AVariableThatCouldNotBeReadIsNotShown) {
  ASSERT_EQ(RunHost("-scm 0 --disable").result, 0);
  InjectFault("ZDGetVariableValue status=0x20000075");
  const Outcome config = RunHost("-scm 0 --config");
  const Outcome xml = RunHost("-scm 0 --config -x");
  const Outcome stats = RunHost("-scm 0 --stats");
  InjectFault("");
  EXPECT_EQ(config.result, 264) << config;
  EXPECT_TRUE(config.HasLine(
      "Unable to retrieve congestion management profile settings of HBA 0 (MXE2872)!"))
      << config;
  EXPECT_FALSE(config.Says("ZEFN Configuration Status")) << config;
  EXPECT_NE(xml.result, 0) << xml;
  EXPECT_FALSE(xml.Says("Enable")) << xml;
  EXPECT_EQ(stats.result, 9) << stats;
  EXPECT_TRUE(stats.HasLine("Unable to query adapter information (HBA 0)!")) << stats;
  EXPECT_FALSE(stats.Says("disabled")) << stats;
  EXPECT_EQ(Field(RunHost("-scm 0 --config"), "ZEFN Configuration Status"), "Disable");
}

TEST(CongestionStatistics, FirstGeneration) {
  UsePortWithDisk(R"("device": "0x2281", "statistics": {"congestion_alarms": 5000000000})",
                  Counted(200));
  DeviceRecord& port = MenuPort(0);
  const Outcome run = Capture([&] { return SANCongMgmtStatistics(port); }, "\n");
  EXPECT_TRUE(run.HasLine("HBA Instance: 0 (M port 1)")) << run;
  EXPECT_TRUE(run.Says("Loss Of Sync Count: 0\nCongestion Alarm Count: 5000000000\n"));
  EXPECT_TRUE(run.Says("Loss Of Sync Count: 209\nLink Unknown Event: 208\n"));
  EXPECT_TRUE(run.HasLine("Peer Congestion Device Specific Count: 223"));
}

TEST(CongestionProfile, IsShownAsItWasSet) {
  const struct {
    const char* options;
    const char* management;
    const char* activation;
  } cases[] = {{"AC 3", "NVRAM", "Aggressive"},
               {"RD 0", "Driver Settings", "Conservative"},
               {"RD 0 activation 2", "NVRAM", "Moderate"}};
  for (const auto& c : cases) {
    EXPECT_EQ(RunHost(Format("-scm 0 --profile %s", c.options)).result, 0);
    const Outcome shown = RunHost("-scm 0 --config");
    EXPECT_EQ(Field(shown, "ZEFN Profile Management"), c.management) << c.options;
    EXPECT_EQ(Field(shown, "ZEFN Profile Activation"), c.activation) << c.options;
  }
  ExpectFailure("-scm 0 --profile AC", 265,
                "Command aborted. No change in congestion management profile!");
}

// The driver takes the profile first: when NVRAM then cannot store it, the driver gets its previous
// profile back, unless the adapter keeps the new one after all, and the words say which holds. A
// read that fails before the driver is told changes nothing; one that fails after the profile was
// stored leaves it in force, and says so.
struct FailedProfile {
  const char* fault;
  const char* form;
  const char* words;
  const char* activation;  // as -scm --config then shows it
  uint32_t stored_policy;  // in the NVRAM copy in use
};

std::ostream& operator<<(std::ostream& stream, const FailedProfile& profile) {
  return stream << profile.fault << profile.form;
}

// A byte of NVRAM that no variable of the profile holds.
constexpr size_t kDamagedByte = 40;
constexpr char kNotApplied[] =
    "Unable to apply new congestion management profile settings to HBA 0 (MXE2872)!";
constexpr char kPreviousHolds[] =
    "Unable to apply new congestion management profile settings to HBA 0 (MXE2872)! The previous "
    "profile remains in force.";
constexpr char kNewHolds[] =
    "Unable to apply new congestion management profile settings to HBA 0 (MXE2872)! The new "
    "profile is in force.";

constexpr char kNewUnstored[] =
    "Unable to apply new congestion management profile settings to HBA 0 (MXE2872)! The new "
    "profile is in force until the next reboot: it could not be stored, nor the previous one put "
    "back.";

const FailedProfile kFailedProfiles[] = {
    {"ZDUpdateNVRam nth=1 corrupt", "", kPreviousHolds, "Monitor Only", 0},
    {"ZDUpdateNVRam nth=1 corrupt", " -x", kPreviousHolds, "Monitor Only", 0},
    {"ZDUpdateNVRam status=0x20000070", "", kPreviousHolds, "Monitor Only", 0},
    // The switch to the written copy fails, so the adapter keeps the previous copy.
    {"ZDGetFlashUpdateCapabilities nth=1 status=0x20000070", "", kPreviousHolds, "Monitor Only", 0},
    {"ZDGetFlashUpdateCapabilities nth=1 status=0x20000070", " -x", kPreviousHolds, "Monitor Only",
     0},
    // NVRAM, or the profile that the driver has, cannot be read before the change.
    {"ZDGetNVRam port=0 nth=4 status=0x20000070", "", kNotApplied, "Monitor Only", 0},
    {"ZDSendSCMMgmt port=0 nth=1 status=0x20000070", " -x", kNotApplied, "Monitor Only", 0},
    // The driver takes the profile and answers a failure: the previous one goes back.
    {"ZDSendSCMMgmt port=0 nth=2 after status=0x20000070", "", kPreviousHolds, "Monitor Only", 0},
    {"ZDSendSCMMgmt port=0 nth=2 after status=0x20000070", " -x", kPreviousHolds, "Monitor Only",
     0},
    {"ZDSendSCMMgmt port=0 nth=2 status=0x20000070", "", kPreviousHolds, "Monitor Only", 0},
    // ... and refuses it back, and cannot say what it has: the new holds until the next reboot.
    {"ZDSendSCMMgmt port=0 nth=2 after status=0x20000070; ZDSendSCMMgmt port=0 from=3 "
     "status=0x20000070",
     "", kNewUnstored, "Moderate", 0},
    // The profile was taken and stored, and then cannot be read back.
    {"ZDGetNVRam port=0 nth=6 status=0x20000070", "", kNewHolds, "Moderate", kScmrModerate},
    {"ZDGetNVRam port=0 nth=6 status=0x20000070", " -x", kNewHolds, "Moderate", kScmrModerate},
    // The reload after the store fails: the driver took the profile, and NVRAM keeps it.
    {"ZDReloadNvramAndInitFw nth=1 status=0x20000070", "", kNewHolds, "Moderate", kScmrModerate},
    {"ZDReloadNvramAndInitFw nth=1 status=0x20000070", " -x", kNewHolds, "Moderate", kScmrModerate},
};

class FailedProfileChange : public testing::TestWithParam<FailedProfile> {};

INSTANTIATE_TEST_SUITE_P(Faults, FailedProfileChange, testing::ValuesIn(kFailedProfiles));

TEST_P(FailedProfileChange, SaysWhichProfileIsInForce) {
  const FailedProfile& profile = GetParam();
  InjectFault(profile.fault);
  const Outcome run = RunHost(std::string("-scm 0 --profile AC 2") + profile.form);
  InjectFault("");
  EXPECT_NE(run.result, 0) << run;
  if (*profile.form == '\0') {
    EXPECT_TRUE(run.HasLine(profile.words)) << run;
  } else {
    EXPECT_EQ(XPath(run.out, "normalize-space(/Corvane/Status)"), "1") << run;
    EXPECT_EQ(XPath(run.out, "normalize-space(/Corvane/ErrorMsg)"), profile.words) << run;
  }
  EXPECT_EQ(Field(RunHost("-scm 0 --config"), "ZEFN Profile Activation"), profile.activation);
  EXPECT_EQ(StoredVariable(0, zdm::variable::kCongestionProfilePolicy), profile.stored_policy);
}

// The other forms of the change, and the 0x2261, when the driver takes the profile and answers a
// failure: the port that failed keeps the profile that held.
TEST(CongestionProfile, TakenButRefusedByTheDriverGoesBack) {
  const struct {
    const char* line;
    const char* fault;
    uint32_t port;
    const char* management;
  } cases[] = {
      {"-scm 0 --profile RD 1", "ZDSendSCMMgmt port=0 nth=2 after status=0x20000070", 0,
       "Driver Settings"},
      {"-scm 0 --profile AC 2 --ports", "ZDSendSCMMgmt port=0 nth=2 after status=0x20000070", 0,
       "Driver Settings"},
      {"-scm 2 --profile AC 2", "ZDSendSCMMgmt port=2 nth=2 after status=0x20000070", 2,
       "Driver Settings"},
  };
  for (const auto& c : cases) {
    InjectFault(c.fault);
    const Outcome run = RunHost(c.line);
    InjectFault("");
    EXPECT_EQ(run.result, -1) << c.line << run;
    EXPECT_TRUE(run.Says(Format("to HBA %u (", c.port))) << c.line << run;
    EXPECT_TRUE(run.Says("! The previous profile remains in force.")) << c.line << run;
    const Outcome shown = RunHost(Format("-scm %u --config", c.port));
    EXPECT_EQ(Field(shown, "ZEFN Profile Management"), c.management) << c.line << shown;
    EXPECT_EQ(Field(shown, "ZEFN Profile Activation"), "Monitor Only") << c.line << shown;
  }
}

// Two faults at once: the store fails and NVRAM cannot be given back what it held, or what it
// holds cannot be read. The driver's profile is then said to hold only until the next reboot, and
// what follows it as far as NVRAM shows it; never that the previous profile remains.
enum class Stored { kOld, kNew, kDamaged };

struct DoubleFault {
  const char* fault;
  const char* form;
  const char* in_force;    // after kNotApplied
  const char* activation;  // as -scm --config then shows it
  Stored nvram;
};

std::ostream& operator<<(std::ostream& stream, const DoubleFault& fault) {
  return stream << fault.fault << fault.form;
}

constexpr char kDamagedThenRefused[] =
    "ZDUpdateNVRam nth=1 corrupt; ZDUpdateNVRam nth=2 status=0x20000070";
// Discovery and the change read NVRAM four times before the store.
constexpr char kUnreadAfterTheStore[] = "ZDGetNVRam port=0 from=5 status=0x20000070";
constexpr char kDriverBackNvramDamaged[] =
    "The driver has the profile that held before until the next reboot: the adapter holds a "
    "damaged copy of its settings.";
constexpr char kDriverBackNvramUnread[] =
    "The driver has the profile that held before until the next reboot; which profile is in force "
    "after it could not be read from the adapter.";

const DoubleFault kDoubleFaults[] = {
    {kDamagedThenRefused, "", kDriverBackNvramDamaged, "Monitor Only", Stored::kDamaged},
    {kDamagedThenRefused, " -x", kDriverBackNvramDamaged, "Monitor Only", Stored::kDamaged},
    // Every store damaged, the put-back too.
    {"ZDUpdateNVRam corrupt", "", kDriverBackNvramDamaged, "Monitor Only", Stored::kDamaged},
    {"ZDUpdateNVRam corrupt", " -x", kDriverBackNvramDamaged, "Monitor Only", Stored::kDamaged},
    {"ZDUpdateNVRam nth=1 corrupt; ZDUpdateNVRam nth=2 status=0x20000070; ZDGetNVRam port=0 "
     "from=5 status=0x20000070",
     "", kDriverBackNvramUnread, "Monitor Only", Stored::kDamaged},
    // The driver refuses its previous profile too.
    {"ZDUpdateNVRam nth=1 corrupt; ZDUpdateNVRam nth=2 status=0x20000070; ZDGetNVRam port=0 "
     "from=5 status=0x20000070; ZDSendSCMMgmt port=0 nth=3 status=0x20000070",
     " -x",
     "The new profile is in force until the next reboot; which profile is in force after it could "
     "not be read from the adapter.",
     "Moderate", Stored::kDamaged},
    // The store was refused after it wrote: it is read back and put back, and the driver takes
    // its previous profile back; when NVRAM cannot be read, the put-back is not proven.
    {"ZDUpdateNVRam nth=1 after status=0x20000070", "", "The previous profile remains in force.",
     "Monitor Only", Stored::kOld},
    {"ZDUpdateNVRam nth=1 after status=0x20000070; ZDGetNVRam port=0 from=5 status=0x20000070", "",
     kDriverBackNvramUnread, "Monitor Only", Stored::kOld},
};

class DoubleFaultedProfile : public testing::TestWithParam<DoubleFault> {};

INSTANTIATE_TEST_SUITE_P(Faults, DoubleFaultedProfile, testing::ValuesIn(kDoubleFaults));

TEST_P(DoubleFaultedProfile, SaysWhatHoldsAsFarAsItIsKnown) {
  const DoubleFault& fault = GetParam();
  const Bytes before = StoredNvram(0);
  InjectFault(fault.fault);
  const Outcome run = RunHost(std::string("-scm 0 --profile AC 2") + fault.form);
  InjectFault("");
  const std::string words = std::string(kNotApplied) + " " + fault.in_force;
  EXPECT_EQ(run.result, -1) << run;
  if (*fault.form == '\0') {
    EXPECT_EQ(run.out, words + "\n") << run;
  } else {
    EXPECT_EQ(XPath(run.out, "normalize-space(/Corvane/Status)"), "1") << run;
    EXPECT_EQ(XPath(run.out, "normalize-space(/Corvane/ErrorMsg)"), words) << run;
  }
  EXPECT_EQ(Field(RunHost("-scm 0 --config"), "ZEFN Profile Activation"), fault.activation);
  const Bytes stored = StoredNvram(0);
  EXPECT_EQ(stored == before, fault.nvram == Stored::kOld);
  EXPECT_EQ(CoreIsSealedNvram(stored), fault.nvram != Stored::kDamaged);
  if (fault.nvram == Stored::kNew) {
    EXPECT_EQ(StoredVariable(0, zdm::variable::kCongestionProfilePolicy), kScmrModerate);
  }
}

// Over an NVRAM whose sum does not hold, the driver is not told: the old profile stays, and the
// failure says so.
TEST(CongestionProfile, IsNotSentOverADamagedNvram) {
  Bytes nvram = ReadFlash(0, zdm::region::kNvram0, zdm::kNvramSize);
  nvram[kDamagedByte] ^= 0xFF;
  WriteFlash(0, zdm::region::kNvram0, nvram);
  ForgetDeviceCalls();
  const Outcome run = RunHost("-scm 0 --profile AC 2");
  EXPECT_EQ(run.result, -1);
  EXPECT_TRUE(run.HasLine(kNotApplied)) << run;
  EXPECT_THAT(DeviceCalls("ZDSendSCMMgmt port=0 command=4"), testing::IsEmpty());
  EXPECT_EQ(Field(RunHost("-scm 0 --config"), "ZEFN Profile Activation"), "Monitor Only");
}

// A change that the driver refuses ends with the profile service's failure, over one port as over
// the card's ports, in text and under -x alike.
TEST(CongestionProfile, RefusedByTheDriverEndsAlikeInEveryForm) {
  constexpr char kRefused0[] = "ZDSendSCMMgmt port=0 status=0x20000070";
  const struct {
    const char* line;
    const char* fault;
  } cases[] = {
      {"-scm 0 --profile AC 2", kRefused0},
      {"-scm 0 --profile AC 2 -x", kRefused0},
      {"-scm 0 --profile AC 2 --ports", kRefused0},
      {"-scm 0 --profile AC 2 --ports -x", kRefused0},
      {"-scm 0 --profile AC 2 --ports", "ZDSendSCMMgmt port=1 status=0x20000070"},
  };
  for (const auto& [line, fault] : cases) {
    const Outcome run = RunHostFaulted(line, fault);
    EXPECT_EQ(run.result, kCoreFailure) << line << " with " << fault << run;
    EXPECT_TRUE(run.Says("Unable to apply new congestion management profile settings to HBA"))
        << line << run;
  }
}

// In XML the ports make one document with one status, which names the port that failed.
TEST(CongestionProfile, EveryPortIsTriedAndTheFirstFailureIsTheResult) {
  InjectFault("ZDSendSCMMgmt port=0 command=4");
  const Outcome run = RunHost("-scm 0 --profile AC 2 --ports -x");
  InjectFault("");
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(XPath(run.out, "count(//Status)"), "1") << run;
  EXPECT_EQ(XPath(run.out, "normalize-space(//ErrorMsg)"), kPreviousHolds) << run;
  const std::string xml = RunHost("-scm 0 --config --ports -x").out;
  EXPECT_EQ(XPath(xml, "(//ProfileActivation)[1]"), "Monitor Only");
  EXPECT_EQ(XPath(xml, "(//ProfileActivation)[2]"), "Moderate");
}

// A profile is kept in the NVRAM copy that the card's ports share: while a port of the card could
// not be read, it is named, the other port is told as left with its profile, and none is written.
TEST(CongestionProfile, APortOfTheCardThatCouldNotBeReadIsNamedAndTheCardNotWritten) {
  constexpr char kLeft[] =
      "Unable to apply new congestion management profile settings to HBA 0 (MXE2872)! The "
      "previous profile remains in force.";
  for (const char* fault : {"ZDGetHbaDevicePortProperty port=1 status=0x20000070",
                            "ZDGetHbaDeviceChipProperty port=1 status=0x20000070"}) {
    InjectFault(fault);
    ForgetDeviceCalls();
    const Outcome text = RunHost("-scm 0 --profile AC 2 --ports");
    const Outcome xml = RunHost("-scm 0 --profile AC 2 --ports -x");
    EXPECT_THAT(DeviceCalls("ZDSendSCMMgmt"), testing::IsEmpty()) << fault;
    EXPECT_THAT(DeviceCalls("ZDUpdateNVRam"), testing::IsEmpty()) << fault;
    InjectFault("");
    EXPECT_EQ(text.result, 9) << fault << text;
    EXPECT_THAT(Lines(text.out),
                testing::ElementsAre("Unable to query adapter information (HBA 1)!", kLeft))
        << fault << text;
    EXPECT_EQ(xml.result, 9) << fault << xml;
    EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
    EXPECT_EQ(XPath(xml.out, "normalize-space(//ErrorMsg)"),
              std::string("Unable to query adapter information (HBA 1)! ") + kLeft)
        << xml;
    for (const char* port : {"-scm 0 --config", "-scm 1 --config"}) {
      EXPECT_EQ(Field(RunHost(port), "ZEFN Profile Activation"), "Monitor Only") << fault << port;
    }
  }
}

// The option writers over the ports of an adapter leave every port as it was while one of them
// could not be read: a write through the other switches the copy that the card keeps for both.
TEST(CongestionOption, APortOfTheCardThatCouldNotBeReadIsNamedAndTheCardNotWritten) {
  const struct {
    const char* line;
    int result;
    uint32_t variable;
  } kCases[] = {
      {"-scm 0 --disable --ports", 82, zdm::variable::kDisableCongestionManagement},
      {"-dport 0 --enable --ports", 9, zdm::variable::kEnableDport},
  };
  constexpr char kUnread[] = "Unable to query adapter information (HBA 1)!";
  constexpr char kLeft[] = "Failed to update HBA parameters of selected HBA 0!";
  for (const auto& test : kCases) {
    const uint32_t before = StoredVariable(0, test.variable);
    InjectFault("ZDGetHbaDeviceChipProperty port=1 status=0x20000070");
    ForgetDeviceCalls();
    const Outcome text = RunHost(test.line);
    const Outcome xml = RunHost(std::string(test.line) + " -x");
    EXPECT_THAT(DeviceCalls("ZDUpdateNVRam"), testing::IsEmpty()) << test.line;
    InjectFault("");
    EXPECT_EQ(text.result, test.result) << test.line << text;
    EXPECT_THAT(Lines(text.out), testing::ElementsAre(kUnread, kLeft)) << text;
    for (const uint32_t instance : {0, 1}) {
      EXPECT_EQ(StoredVariable(instance, test.variable), before) << test.line << instance;
    }
    EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
    EXPECT_EQ(XPath(xml.out, "normalize-space(//ErrorMsg)"),
              std::string("Unable to update config of all ports! ") + kUnread + " " + kLeft)
        << xml;
  }
}

// Over the ports of an adapter in XML, the one status carries each port's failure with what holds
// there.
TEST(CongestionOption, TellsInXmlWhatHoldsOnThePortThatFailed) {
  InjectFault("ZDReloadNvramAndInitFw port=1 status=0x20000070");
  const Outcome run = RunHost("-scm 0 --disable --ports -x");
  InjectFault("");
  EXPECT_EQ(run.result, 82);
  EXPECT_EQ(XPath(run.out, "count(//Status)"), "1") << run;
  EXPECT_EQ(XPath(run.out, "normalize-space(//ErrorMsg)"),
            "Unable to update config of all ports! Failed to update HBA parameters of selected "
            "HBA 1! The adapter holds the new settings nonetheless, and they are in force.")
      << run;
  for (const char* port : {"-scm 0 --config", "-scm 1 --config"}) {
    EXPECT_EQ(Field(RunHost(port), "ZEFN Configuration Status"), "Disable") << port;
  }
  EXPECT_EQ(StoredVariable(1, zdm::variable::kDisableCongestionManagement), 1U);
}

}  // namespace
}  // namespace kavu::test
