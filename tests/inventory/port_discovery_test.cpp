#include <atomic>
#include <set>
#include <thread>

#include "flash/control_file.h"
#include "frame/os.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "inventory/discovery.h"
#include "inventory/failover_data.h"
#include "inventory/inventory_fixture.h"
#include "inventory/lifecycle.h"
#include "support/device.h"

namespace kavu::test {
namespace {

// A port that could not be opened is kept by its instance, unread, so that commands over all
// ports can name it; it has no handle to close. A gap in the instances is no port.
TEST(PortDiscovery, AnInstanceThatFailsIsKeptUnread) {
  InjectFault("ZDOpenDevice port=1");
  const Outcome outcome = Discover();
  EXPECT_THAT(Instances(GetDeviceList()), ElementsAre(0, 1, 2, 3));
  EXPECT_THAT(outcome.err, testing::ContainsRegex(R"(ZDOpenDevice\(1, xx\) failed .* skipping)"));
  EXPECT_TRUE(Port(1).identity_unread);
  EXPECT_FALSE(Port(1).opened);
  EXPECT_FALSE(isAdapterSupported(Port(1)));
  RemoveAllDevicesFromDeviceList();
  EXPECT_EQ(DeviceCalls("ZDCloseDevice").size(), 3U);

  // Two of them have the same unread names, and still are two ports.
  InjectFault("ZDOpenDevice port=1; ZDOpenDevice port=2");
  Discover();
  EXPECT_THAT(Instances(GetDeviceList()), ElementsAre(0, 1, 2, 3));

  InjectFault("");
  Discover(R"({"cards": [{"device": "0x2532", "ports": [{"instance": 2}]}]})");
  EXPECT_THAT(Instances(GetDeviceList()), ElementsAre(2));
}

// The last port that fails to open is a port, since the library then says that none follows; a
// library that refuses every instance up to the last it may have names no port at all.
TEST(PortDiscovery, FailedInstancesCountOnlyWhereTheListGoesOn) {
  InjectFault("ZDOpenDevice port=3");
  const Outcome last = Discover();
  EXPECT_THAT(Instances(GetDeviceList()), ElementsAre(0, 1, 2, 3));
  EXPECT_TRUE(Port(3).identity_unread);

  InjectFault("ZDOpenDevice");
  const Outcome every = Discover();
  EXPECT_THAT(Instances(GetDeviceList()), ElementsAre());
  EXPECT_THAT(every.err, testing::HasSubstr("ZDOpenDevice failed for every instance from 0 on"));
}

// Without its node property a port is kept as a physical port that supports nothing that writes.
TEST(PortDiscovery, APortWithoutItsNodePropertyIsKeptUnread) {
  InjectFault("ZDGetHbaDeviceNodeProperty port=2 status=0x20000070");
  Discover();
  EXPECT_THAT(Instances(GetDeviceList()), ElementsAre(0, 1, 2, 3));
  EXPECT_TRUE(Port(2).identity_unread);
  EXPECT_TRUE(IsFibreChannelPort(Port(2)));
  EXPECT_FALSE(isAdapterSupported(Port(2)));
}

TEST(PortDiscovery, UnsupportedAdaptersShareTheirRetriesUntilOneOpens) {
  InjectFault(
      "ZDOpenDevice port=0 status=0x20000071; ZDOpenDevice port=1 status=0x20000071;"
      "ZDOpenDevice port=3 times=6 status=0x20000071");
  const Outcome outcome = Discover();
  EXPECT_EQ(DeviceCalls("ZDOpenDevice port=0").size(), 7U);
  EXPECT_EQ(DeviceCalls("ZDOpenDevice port=1").size(), 1U);
  EXPECT_THAT(Instances(GetDeviceList()), ElementsAre(2, 3));
  EXPECT_TRUE(Contains(outcome.err, "Info: Found *UNSUPPORTED* Corvane HBA - instance (1) -- "))
      << outcome;
}

TEST(PortDiscovery, ADuplicateIsClosed) {
  const Outcome outcome = Discover(R"({"cards": [{"device": "0x2532", "count": 2, "ports":
      [{"wwnn": "2000000000000001", "wwpn": "2100000000000001", "port_id": "010100"}]}]})");
  EXPECT_THAT(Instances(GetDeviceList()), ElementsAre(0));
  EXPECT_THAT(Lines(outcome.err),
              testing::Contains("Warning: Duplicate device found: Instance = (1)"));
  EXPECT_EQ(DeviceCalls("ZDCloseDevice").size(), 1U);
}

TEST(PortDiscovery, AFailedReadCostsOnlyItsOwnData) {
  InjectFault("ZDGetStatistics port=0; ZDGetNVRam port=0; ZDEnableAen port=0");
  const Outcome outcome = Discover();
  EXPECT_TRUE(Contains(outcome.err, "Info: ZDGetNVRam failed (0x20000075) (")) << outcome;
  EXPECT_TRUE(ByteView(Port(0).CurrentNvram).IsAll(0));
  EXPECT_EQ(ByteView(Port(1).CurrentNvram), ByteView(StoredNvram(1)));
  EXPECT_EQ(Port(0).targets().size(), 4U);

  RemoveAllDevicesFromDeviceList();
  EXPECT_EQ(DeviceCalls("ZDDisableAen").size(), 3U);
  EXPECT_EQ(DeviceCalls("ZDCloseDevice").size(), 4U);
}

TEST(PortDiscovery, TargetsCanBeLeftOut) {
  CoreSetTargestLUNDiscoveryOption(0x100);
  CoreSetTargestLUNDiscoveryOption(3);
  Discover();
  EXPECT_TRUE(Port(0).targets().empty());
  EXPECT_TRUE(DeviceCalls("ZDSendScsi").empty());
  EXPECT_EQ(DeviceCalls("ZDGetRemotePortInfo").size(), 2U);  // the two Zolt ports
}

TEST(PortDiscovery, HostileTextsAreBoundedAndKeptExactly) {
  Discover("hostile");
  EXPECT_EQ(Port(0).exact_model(), "../<M&>%s%n\"\x01\xff../<M&>%s%n\"\x01\xff../<");
  EXPECT_EQ(Target(0).vendor(), "<&>%n\"\x01\xff");
  EXPECT_EQ(Target(0).revision(), "%n<\x07");
  EXPECT_EQ(Target(0).luns[0].OsDeviceName, "/dev/<sd&>%s%n\x1b\xff");
  EXPECT_EQ(GetSerialNo(Port(0)), "../<S1&>%s%n\"\x01\xff../<S1&>%s%n\"\x01\xff.");
  // Messages show the model safely; the host's entries, the option store and the flash control
  // file keep the printable text that they always had.
  EXPECT_EQ(Port(0).model(), "../<M&>%s%n\"?\xff../<M&>%s%n\"?\xff../<");
  EXPECT_EQ(Port(0).printable_model(), "../<M&>%s%n\"../<M&>%s%n\"../<");
  EXPECT_EQ(FieldText(Entry(0).Model), Port(0).printable_model());
  EXPECT_EQ(FieldText(FailoverIdentity(Port(0)).model), Port(0).printable_model());
  EXPECT_EQ(BuildFlashCtrListFromHBA(Port(0)).model, Port(0).printable_model());
  EXPECT_EQ(DisplayModel(Port(0)), "../<M&>%s%n\"../<M&>%s%n\"../<");
  EXPECT_TRUE(IsSameCard(Port(0), Port(1)));
  EXPECT_FALSE(IsSameCard(Port(0), Port(2)));
}

TEST(Rediscovery, KeepsOnlyThatAPortWasDown) {
  Discover();
  GetDeviceList().front().DeviceStatus = kPortDown | kPortSystemError | kPortDownReported;
  CoreReinitializeDevices();
  EXPECT_EQ(GetDeviceList().front().DeviceStatus, 0x1001U);
  EXPECT_EQ(DeviceCalls("ZDCloseDevice").size(), 4U);
  EXPECT_EQ(Port(0).targets().size(), 4U);  // a stale copy is still safe to read
}

TEST(Rediscovery, MovesTheCommandLinesRecordsToTheReopenedPorts) {
  Discover();
  const zdm::Handle closed = Port(0).handle;
  ChangeMachine(R"({"cards": {"2": null}})");
  CoreReinitializeDevices();

  std::set<zdm::Handle> open;
  for (const DeviceRecord& port : GetDeviceList()) open.insert(port.handle);
  EXPECT_NE(Port(0).handle, closed);
  EXPECT_EQ(Port(0).handle, FindZDMDeviceInZDMDeviceList(0)->handle);
  for (const DeviceRecord& port : GetMyDeviceList()) {
    EXPECT_TRUE(port.handle == 0 || open.contains(port.handle)) << port.instance;
  }
  EXPECT_EQ(Port(3).handle, 0U);  // its card is gone
  EXPECT_EQ(Port(3).PortControlFlags & kPortEventsEnabled, 0U);
}

TEST(Rediscovery, FollowsTheReplacementOfATarget) {
  Discover();
  const auto identity = [](const TargetRecord& target) {
    return TargetIdentity{target.wwnn(), target.wwpn(), target.port_id()};
  };
  EXPECT_EQ(CoreTargetDeviceReplacement(Port(0), identity(Target(0)), {}), -1);
  EXPECT_EQ(CoreTargetDeviceReplacement(Port(0), identity(Target(0)), identity(Target(1))), 0);
  EXPECT_THAT(DeviceCalls("ZDSwapTargetDevice"),
              ElementsAre(testing::HasSubstr("old=50060168b0000001 new=50060168b0000002")));
  EXPECT_EQ(DeviceCalls("ZDOpenDevice port=0").size(), 2U);
}

TEST(Refresh, EntriesThatTheHostHoldsStayReadable) {
  Discover();
  const AdapterEntry& stays = Entry(0);
  const AdapterEntry& goes = Entry(3);
  ChangeMachine(R"({"cards": {"2": null}})");
  EXPECT_EQ(Capture(DRELReinitializeDevices).out, "Refreshing...\nDone.\n");

  EXPECT_THAT(EntryInstances(), ElementsAre(0, 1, 2));
  EXPECT_EQ(stays.Next, nullptr);
  EXPECT_EQ(FindDeviceInDeviceListByAdapterEntry(&stays), &Port(0));
  EXPECT_EQ(FindDeviceInDeviceListByAdapterEntry(&goes), nullptr);
  EXPECT_EQ(goes.VPortSlots[125][7], 0);
}

TEST(Refresh, WaitsForThePollerBeforeItFreesAnything) {
  Discover();
  std::atomic<bool> polling = false;
  size_t closed_under_poller = 0;
  std::thread poller([&] {
    const DeviceListLock lock;
    polling = true;
    while (OSSContinueCorePollingLoop()) std::this_thread::yield();
    // A last pass, long enough for a refresh that does not wait to show.
    for (int turn = 0; turn < 200; ++turn) closed_under_poller += DeviceCalls("ZDClose").size();
  });
  while (!polling) std::this_thread::yield();
  Capture(DRELReinitializeDevices);
  poller.join();
  EXPECT_EQ(closed_under_poller, 0U);
}

}  // namespace
}  // namespace kavu::test
