/*
 * Checks how the target and LUN choices held in memory reach the stored configuration and the
 * driver, and how discovery reads them back. Tests discover a machine, edit the records in place,
 * save or apply them, and then read the store or discover again. Discovery rebuilds the records,
 * so what an edit achieved shows only in the new ones.
 */
#include "inventory/device_configuration.h"

#include "failover/driver_features.h"
#include "frame/log.h"
#include "inventory/failover_data.h"
#include "inventory/inventory_fixture.h"
#include "inventory/targets.h"
#include "support/device.h"

namespace kavu::test {
namespace {

constexpr char kStore[] = "/etc/mxa2xxx.conf";

// Reads the persistent copy, not the driver's live one. The check is an EXPECT because gtest's
// ASSERT macros cannot be used in a function that returns a value.
FoLunDataListPtr StoredLuns() {
  FoLunDataListPtr list = NewFoLunDataList();
  EXPECT_EQ(
      IZDFoGetLunData(Port(0).handle, 0, FailoverIdentity(Port(0)), *list, FoSource::kPersistent),
      0);
  return list;
}

// Clears the request for one LUN and flags the target so that its LUN states are saved. The
// position is an index into luns and not a LUN number: position 1 can be LUN 4128.
void Mask(TargetRecord& target, size_t position) {
  target.TargetAgentFlags |= kTargetSaveLunStates;
  target.luns[position].RequestedLunData = 0;
}

// Target 0 is unbound and target 2 unconfigured, so target 1 alone is stored, with its first LUN
// enabled and its second masked.
TEST(DeviceConfiguration, SavesMasksAndLeavesOutUnboundTargets) {
  DiscoverTargets(R"([{"count": 3, "luns": 2}])");
  Target(0).Unbound = true;
  Mask(Target(1), 1);
  Target(2).newMultipathControl = kMultipathUnconfigured;
  ASSERT_EQ(SaveDeviceConfiguration(Port(0)), 0);

  const FoLunDataListPtr stored = StoredLuns();
  const auto entries = UsedEntries(*stored);
  ASSERT_EQ(entries.size(), 1U);
  EXPECT_EQ(entries[0]->port_name, Target(1).wwpn());
  EXPECT_TRUE(entries[0]->luns[0] & kFoLunEnabled);
  EXPECT_FALSE(entries[0]->luns[1] & kFoLunEnabled);
}

TEST(DeviceConfiguration, WritesNothingWhenTheTargetsDoNotFit) {
  DiscoverTargets(R"([{"count": 257}])");
  const std::string before = ReadText(kStore);
  // Quiet mode is switched off and then adopted by the logging side, since the message is expected
  // on the error stream.
  CoreSetQuietMode(0);
  OSSAdoptQuietMode();
  const Outcome outcome = Capture([] { return SaveDeviceConfiguration(Port(0)); });
  EXPECT_EQ(outcome.result, -1);
  EXPECT_THAT(outcome.err, testing::HasSubstr("SaveLinuxDeviceConfiguration: Unable to update lun "
                                              "data - (0x20000072) ("));
  EXPECT_EQ(ReadText(kStore), before);
}

TEST(DeviceConfiguration, AHighLunTouchesNoOtherTargetsEntry) {
  // Unchecked, LUN 4128 would be LUN 0 of the next entry.
  DiscoverTargets(R"([{"luns": [{}, {"id": 4128}]}, {}])", R"("failover": {"flags": 1})");
  ASSERT_THAT(LunIds(Target(0)), ElementsAre(0, 4128));
  // The high LUN is listed and has a current path, but carries no LUN data. Masking it below must
  // leave LUN 0 of the other target enabled after the live update is read back.
  EXPECT_EQ(Target(0).luns[1].LunData, 0);
  EXPECT_TRUE(Target(0).luns[1].CurrentPath);
  Mask(Target(0), 1);
  ASSERT_EQ(UpdateDeviceConfiguration(Port(0), FoSource::kLive), 0);
  ASSERT_EQ(RetrieveLunDataForTargets(Port(0)), 0);
  EXPECT_TRUE(Target(1).luns[0].enabled());
}

TEST(DeviceConfiguration, ApplyingReachesTheDriverAndRediscovers) {
  DiscoverTargets(R"([{"count": 2, "luns": 2}])");
  Mask(Target(0), 1);
  Target(1).Unbound = true;
  ASSERT_EQ(ApplyDeviceConfiguration(), 0);
  // Applying discovers again, so the list is fetched anew instead of using the records edited
  // above.
  const TargetList& fresh = GetDeviceList().front().targets();
  EXPECT_TRUE(fresh[0].luns[0].enabled());
  EXPECT_FALSE(fresh[0].luns[1].enabled());
  EXPECT_TRUE(fresh[1].unconfigured());
}

TEST(FailoverData, BindingByPortIdListsStoredTargetsThatAreGone) {
  DiscoverTargets(R"([{"name": "stays"}, {}])");
  EXPECT_TRUE(BindsByPortName(Port(0)));
  ASSERT_EQ(ZDSetHbaFeature(Port(0).handle, kFeatureBindByPortId, 1, kFeatureApply), 0);
  ASSERT_EQ(SaveDeviceConfiguration(Port(0)), 0);
  // The second target is now gone from the machine but still in the store, where it was saved
  // under binding by port ID. Discovery adds it back as offline.
  ChangeMachine(R"({"sees": ["stays"]})");

  const Outcome outcome = Discover();
  EXPECT_THAT(Lines(outcome.err),
              testing::Contains("Info: Adding Target (1) [Port ID=(02:01:00)]"));
  ASSERT_EQ(Port(0).targets().size(), 2U);
  EXPECT_FALSE(Target(1).online());
  // Both names are left empty, so the port ID alone must find the target.
  EXPECT_EQ(FindTargetByWWNNAndWWPNOrPortIdInTargetList(Port(0), {}, {}, {2, 1, 0}), &Target(1));
}

TEST(FailoverData, ALunsCurrentPathStartsAtOnePort) {
  const std::string machine = R"({"failover": {"flags": 1}, "targets": [{"luns": 2}],
      "cards": [{"device": "0x2281", "ports": 2}]})";
  Discover(machine);
  // Moves LUN 1 to the second port. The first discovery supplies the node name and handle used
  // here, and the second is needed to see the move: LUN 0 keeps its path on port 0.
  const FoPathAddress second_path{
      .type = FoAddressType::kNodeName, .address = Target(0).wwnn(), .lun = 1, .path_selector = 1};
  ASSERT_EQ(IZDFoSetCurrentPath(Port(0).handle, second_path), 0);
  Discover();
  EXPECT_TRUE(Target(0).luns[0].CurrentPath);
  EXPECT_FALSE(Target(0).luns[1].CurrentPath);
  EXPECT_TRUE(Port(1).targets()[0].luns[1].CurrentPath);
}

}  // namespace
}  // namespace kavu::test
