// A port whose link is down, that is not online, or that sees no target is in a state: commands
// show it as such and do not fail for it.
#include <gmock/gmock.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "info/targets/slow_devices.h"
#include "inventory/records.h"
#include "persist/lun_report.h"
#include "support/box.h"
#include "support/menu.h"
#include "support/run.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

// HBA 1 of the lab, its link down; or HBA 2, not online. Both see no target.
constexpr char kLinkDown[] =
    R"({"base": "lab", "cards": {"0": {"ports": [{}, {"link": {"state": 3}}]}}})";
constexpr char kNotOnline[] = R"({"base": "lab", "cards": {"1": {"online": false}}})";
// HBA 3, the last port, not online: a walk whose result is its last port's.
constexpr char kLastNotOnline[] = R"({"base": "lab", "cards": {"2": {"online": false}}})";
// HBA 2 online on a fabric where it sees no target.
constexpr char kSeesNone[] = R"({"base": "lab", "cards": {"1": {"sees": []}}})";

struct StateCase {
  const char* machine;
  std::string line;
  std::string shows;  // a line of the text form
};

std::string NoFabric(uint32_t hba) {
  return "No fabric attached devices on selected HBA " + std::to_string(hba) + "!";
}

// A port without a fabric, and its instance on that machine.
struct QuietPort {
  const char* machine;
  uint32_t hba;
};
constexpr QuietPort kLinkDownPort = {kLinkDown, 1};
constexpr QuietPort kNotOnlinePort = {kNotOnline, 2};
constexpr QuietPort kSeesNonePort = {kSeesNone, 2};

std::vector<StateCase> CasesWithoutFabric() {
  std::vector<StateCase> cases = {
      {kLinkDown, "-tp", "Port State               : LinkDown"},
      {kLinkDown, "-tp all", "Port State               : LinkDown"},
      {kNotOnline, "-tp", "Port State               : LinkDown"},
      {kNotOnline, "-tp all", "Port State               : LinkDown"},
      {kLinkDown, "-q all -targets 8", NoFabric(1)},
      {kNotOnline, "-q all -targets 8", NoFabric(2)},
      {kLastNotOnline, "-l 21:00:00:24:ff:00:03:00",
       "LUN(s) not available or offline (HBA WWPN=21:00:00:24:ff:00:03:00)!"},
      {kSeesNone, "-t 2", NoFabric(2)},
      {kLinkDown, "-scm 1 --tgtstats", "Command aborted. HBA 1 (MXE2872) link is currently down"},
      {kNotOnline, "-scm 2 --tgtstats", "Command aborted. HBA 2 (MXE2740) link is currently down"},
      {kSeesNone, "-scm 2 --tgtstats", "HBA 2 (MXE2740) has no connected storage devices"},
  };
  // The reports of the port's targets and LUNs, on it alone and over all ports whose last it is.
  for (const char* line : {"-t all", "-q all", "-t 3", "-q 3", "-l 3"}) {
    cases.push_back({kLastNotOnline, line, NoFabric(3)});
  }
  // A port that is not logged in to a fabric reads no connection flags from it either.
  for (const QuietPort& port : {kLinkDownPort, kNotOnlinePort, kSeesNonePort}) {
    const std::string hba = std::to_string(port.hba);
    for (const std::string& line : {"-scm " + hba + " --chk", "-m " + hba + " view"}) {
      cases.push_back({port.machine, line, NoFabric(port.hba)});
    }
  }
  return cases;
}

TEST(OrdinaryStates, APortWithoutFabricFailsNoCommand) {
  for (const auto& [machine, line, shows] : CasesWithoutFabric()) {
    UseMachine(machine);
    const Outcome text = RunHost(line);
    EXPECT_EQ(text.result, 0) << machine << ' ' << line << text;
    EXPECT_TRUE(text.HasLine(shows)) << machine << ' ' << line << text;
    EXPECT_FALSE(text.Says("Unable to query adapter information")) << line << text;
    const Outcome xml = RunHost(std::string(line) + " -x");
    EXPECT_EQ(xml.result, 0) << machine << ' ' << line << xml;
    EXPECT_EQ(XPath(xml.out, "string(/Corvane/Status)"), " 0 ") << machine << ' ' << line << xml;
  }
}

// A port whose list of targets could not be read whole is no port that sees none: the reports
// that show the state of one that sees none name it and fail.
TEST(OrdinaryStates, AnUnreadListOfTargetsIsNoState) {
  UseMachine(kSeesNone);
  const std::function<int(DeviceRecord&)> reports[] = {
      [](DeviceRecord& port) { return retrieveLunDataAll(&port); },
      [](DeviceRecord& port) { return ListAdapterSanCongMgmtSlowDevices(port); },
  };
  for (const auto& report : reports) {
    DeviceRecord& port = MenuPort(2);
    ASSERT_TRUE(port.targets().empty());
    port.targets().MarkIncomplete();
    const Outcome run = Capture([&] { return report(port); });
    EXPECT_EQ(run.result, 9) << run;
    EXPECT_EQ(run.out, "Unable to query adapter information (HBA 2)!\n") << run;
  }
}

// The monitors show a target that did not answer its ready check in its state, in place of
// counters that were never read, and fail nothing for it.
TEST(OrdinaryStates, AnOfflineTargetHasItsStateInPlaceOfCountersInTheMonitors) {
  struct MonitorCase {
    const char* line;
    const char* shows;    // a line of the text form, or null where the text shows no target
    const char* state;    // what gives the target's state in the XML form
    const char* counter;  // a counter that it must not show there
  };
  const MonitorCase cases[] = {
      {"-ls 0 AP 1", "50:06:01:68:b0:00:00:01 Offline",
       "string(//LinkStatus[@PortName='Device(50:06:01:68:b0:00:00:01)']/@DeviceStatus)",
       "count(//LinkStatus[@PortName='Device(50:06:01:68:b0:00:00:01)']/@LinkFailure)"},
      {"-scm 0 --stats AP 1", nullptr,
       "string(//Target[PortName='50:06:01:68:b0:00:00:01']/DeviceStatus)",
       "count(//Target[PortName='50:06:01:68:b0:00:00:01']/LinkFailure)"},
      {"-scm 0 --tgtstats AP 1", "Status     : Offline",
       "string(//Target[PortName='50:06:01:68:b0:00:00:01']/DeviceStatus)",
       "count(//Target[PortName='50:06:01:68:b0:00:00:01']/LinkFailure)"},
  };
  UseMachine("lab");
  constexpr char kNotReady[] = "ZDSendScsiPassThruFC port=0 nth=1 status=0x20000075";
  for (const auto& [line, shows, state, counter] : cases) {
    const Outcome text = RunHostFaulted(line, kNotReady);
    EXPECT_EQ(text.result, 0) << line << text;
    if (shows) {
      EXPECT_TRUE(text.HasLine(shows)) << line << text;
    }
    const Outcome xml = RunHostFaulted(std::string(line) + " -x", kNotReady);
    EXPECT_EQ(xml.result, 0) << line << xml;
    EXPECT_EQ(XPath(xml.out, state), "Offline") << line << xml;
    EXPECT_EQ(XPath(xml.out, counter), "0") << line << xml;
  }
}

}  // namespace
}  // namespace kavu::test
