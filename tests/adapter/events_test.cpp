/*
 * Drives the handling of adapter events, link changes and LUN path changes, first as single passes
 * called directly and then from the polling thread. A pass updates the status flags of the ports
 * and returns kRebuildNeeded when the device lists are out of date. The threaded tests change the
 * simulated machine while the poller runs and use AwaitPass to be sure that a change was seen.
 */
#include <thread>

#include "adapter/events/passes.h"
#include "adapter/events/poller.h"
#include "adapter/running_library.h"
#include "failover/failover_api.h"
#include "frame/os.h"
#include "inventory/core_state.h"
#include "inventory/discovery.h"
#include "inventory/failover_data.h"
#include "inventory/lifecycle.h"

namespace kavu::test {
namespace {

constexpr char kNotice[] = ": Change detected, please refresh current configuration.";

// Card "2" of the machine is the port that the tests read as CorePort(3).
void SetLink(bool online, const std::string& link = "{}") {
  ChangeMachine(std::string(R"({"cards": {"2": {"online": )") + (online ? "true" : "false") +
                R"(, "link": )" + link + "}}}");
}

// Waits until a poller in another thread has made a whole pass.
void AwaitPass() {
  // Port 0 is asked in each pass. The first new call may belong to a pass that has only just
  // begun; the second shows that this pass ran to its end. Without a running poller the loop does
  // not finish.
  const auto begun = [] { return DeviceCalls("ZDGetAen port=0").size(); };
  for (const size_t before = begun(); begun() < before + 2;) std::this_thread::yield();
}

TEST(EventPass, PrintsEachEventAndSumsThemUp) {
  StartOnLab(R"("cards": {"1": {"events": [7, 3, 2, 8]}, "2": {"events": [1, 3]}})");
  const std::string model = FindDeviceInDeviceListByDeviceNumber(2)->model();
  const Outcome pass = Capture(handleAEN);
  EXPECT_EQ(pass.result, kRebuildNeeded);
  EXPECT_THAT(pass.out,
              testing::StartsWith("\nHBA 2-" + model + ": Event[0] (**Unknown**)\nHBA 2-" + model +
                                  ": Event[1] (Link Down)\n"));
  // Events apply in order: the link went down with 3 and came back with 2, so only kPortCameUp is
  // left. On the next port 1 and 3 add up.
  EXPECT_EQ(FindDeviceInDeviceListByDeviceNumber(2)->DeviceStatus, kPortCameUp);
  EXPECT_EQ(FindDeviceInDeviceListByDeviceNumber(3)->DeviceStatus,
            kPortDown | kPortDownReported | kPortLipOccurred);
  // The first pass emptied the queues.
  EXPECT_EQ(Capture(handleAEN).out, "");

  InjectFault("ZDGetAen port=2");
  EXPECT_TRUE(
      Capture(handleAEN).Says("HBA 2-" + model + ": Unable to complete query AEN (0x20000075) ("));
}

TEST(EventPass, TakesSixtyFourEventsAtMost) {
  std::string events = "1";
  for (int count = 1; count < 70; ++count) events += ", 1";
  StartOnLab(R"("cards": {"1": {"events": [)" + events + "]}}");
  const Outcome pass = Capture(handleAEN);
  EXPECT_EQ(pass.result, 0);
  // One empty line comes first, then 64 of the 70 events.
  EXPECT_THAT(Lines(pass.out), SizeIs(1 + 64));
}

TEST(EventPass, OnlyNotesAChangeWhileAClientHoldsTheCore) {
  StartOnLab(R"("cards": {"1": {"events": [5, 8]}})");
  CoreBeginSingleUserMode();
  // The result is 0 although a refresh is due. The need is remembered and comes out in
  // CoreDoSingleRefresh once the client has let go.
  EXPECT_EQ(CoreHandleAEN(), 0);
  EXPECT_EQ(CorePort(2).DeviceStatus, kPortUpdated | kPortDiagnostic);
  CoreEndSingleUserMode();
  EXPECT_TRUE(CoreDoSingleRefresh());
}

TEST(PortStatePass, AsksOnceForEachChangeOfALink) {
  StartOnLab();
  EXPECT_EQ(CoreHandlePortStateChange(), 0);
  SetLink(false, R"({"state2": 1})");
  EXPECT_EQ(CoreHandlePortStateChange(), kRebuildNeeded);
  // The link is still down, but that was reported by the call before, so no second rebuild is
  // asked for.
  EXPECT_EQ(CoreHandlePortStateChange(), 0);
  EXPECT_EQ(CorePort(3).DeviceStatus, kPortDown | kPortDownReported | kPortNoSfp);
  SetLink(true, R"({"state1": 3, "state3": "0x8000"})");
  EXPECT_EQ(CoreHandlePortStateChange(), kRebuildNeeded);
  EXPECT_EQ(CorePort(3).DeviceStatus, kPortFecActive);

  CoreSetSkipAen(true);
  SetLink(false);
  // Skipping events suppresses the request only; the port's flags are kept up to date.
  EXPECT_EQ(CoreHandlePortStateChange(), 0);
  EXPECT_TRUE(CorePort(3).DeviceStatus & kPortDown);
}

TEST(PathPass, FollowsALunFromPortToPort) {
  const DeviceRecord& port = StartOnLab(R"("failover": {"flags": 1})");
  // Switches the path through the driver on port 0, then runs the pass that brings the core's
  // records in line.
  const auto move_to = [&](uint16_t path) {
    ASSERT_EQ(IZDFoSetCurrentPath(port.handle, {.type = FoAddressType::kPortName,
                                                .address = port.targets().front().wwpn(),
                                                .path_selector = path}),
              0);
    CoreHandleLunPathChange();
  };
  const auto current = [](uint32_t instance) {
    return CorePort(instance).targets().front().luns.front().CurrentPath;
  };
  move_to(1);
  EXPECT_THAT((std::array{current(0), current(1)}), ElementsAre(false, true));
  move_to(0);
  EXPECT_THAT((std::array{current(0), current(1)}), ElementsAre(true, false));

  DeviceRecord beyond = port;
  // The low byte of this instance is that of a real port, so a number cut to eight bits would
  // reach the wrong one.
  beyond.instance += 256;
  FoPathInfo paths;
  EXPECT_EQ(ReadTargetPaths(beyond, port.targets().front(), paths), zdm::kInvalidParameter);

  FoSysParams parameters{};
  EXPECT_EQ(CoreFOStartStatistics(), 0);
  IZDFoGetSysParams(port.handle, parameters);
  EXPECT_EQ(parameters.statistics_mode, kFoStatisticsOn);
}

TEST(Poller, RunsOnlyWhenItIsEnabled) {
  StartOnLab();
  KAVU_Cleanup();
  EXPECT_THAT(DeviceCalls("ZDGetAen"), IsEmpty());
}

TEST(Poller, TellsOfAChangeButNotOfWhatItFoundAtFirst) {
  SetSetting("node.app.core.aen.enable", "1");
  const Outcome session = Capture([] {
    StartOnLab(R"("cards": {"1": {"online": false}})");
    // The poller needs a whole pass to take in the port that was down from the start. Only the
    // change after that counts as news.
    AwaitPass();
    EXPECT_FALSE(GetConfigChangeStatus());
    SetLink(false);
    AwaitPass();
    KAVU_Cleanup();
    return 0;
  });
  EXPECT_TRUE(GetConfigChangeStatus());
  // The hour runs from 01 to 12, so 00 or 13 would not match.
  EXPECT_THAT(session.out,
              testing::MatchesRegex(std::string("\n... ... .. (0[1-9]|1[0-2]):..:.. ....") +
                                    kNotice + "\n"));
}

TEST(Poller, NeverTouchesAPortThatARefreshOrTheCleanUpHasClosed) {
  SetSetting("node.app.core.aen.enable", "1");
  WriteText("/etc/agent.properties", "node.agent.polling.interval=1\n");
  Capture([] {
    // Rounds 0 and 1 refresh the lists under a running poller. Round 2 leaves out the clean-up, so
    // round 3 initializes on top of a session that is still open.
    for (int round = 0; round < 4; ++round) {
      KAVU_Initialize(kDefaultInstallationDir);
      AwaitPass();
      if (round == 1) CoreReinitializeDevices();
      if (round <= 1) DRELReinitializeDevices();
      if (round != 2) KAVU_Cleanup();
    }
    return 0;
  });
  for (const std::string& call : DeviceCalls()) {
    // Calls on an open port are recorded with "port=", as AwaitPass counts them, so "handle=" must
    // not turn up.
    EXPECT_THAT(call, testing::Not(HasSubstr("handle=")));
  }
}

TEST(Poller, ThreadIsWaitedFor) {
  StartOnLab();
  // Started beforehand, because CreateGetAenThread returns only when polling has been stopped.
  std::thread stopper([] {
    AwaitPass();
    OSSStopCorePollingLoop();
  });
  EXPECT_EQ(Capture(CreateGetAenThread).result, 0);
  EXPECT_FALSE(OSSContinueCorePollingLoop());
  stopper.join();
}

TEST(CorePollingLoop, RebuildsTheCoreListItself) {
  StartOnLab();
  // The list is emptied so that the loop has to build its own.
  RemoveAllDevicesFromDeviceList();
  std::thread loop(CorePollingLoop);
  AwaitPass();
  SetLink(false);
  AwaitPass();
  // Has to come before the join, which would otherwise wait for a loop that keeps running.
  StopEventPoller();
  loop.join();
  EXPECT_THAT(CorePort(3).targets(), IsEmpty());
  EXPECT_EQ(CorePort(3).DeviceStatus & kPortDown, kPortDown);
  EXPECT_THAT(DeviceCalls("ZDEnableAen port=0"), SizeIs(2));
}

}  // namespace
}  // namespace kavu::test
