/*
 * Drives target discovery on machines described in JSON and checks the target and LUN records that
 * result. A test first builds the records with Discover or DiscoverTargets, then reads them
 * through Port and Target, whose numbers are list positions. Some tests go on to change the
 * machine or inject faults and call a refresh or lookup on the records already held. The log of
 * device calls is shared state, so tests that count calls after discovery clear it first.
 */
#include "frame/text.h"
#include "inventory/discovery.h"
#include "inventory/inventory_fixture.h"
#include "inventory/probe/readiness.h"
#include "inventory/probe/target_probe.h"
#include "inventory/remote_ports.h"
#include "inventory/targets.h"
#include "support/device.h"
#include "zdm/status.h"

namespace kavu::test {
namespace {

TEST(TargetDiscovery, DescribesDisksTapesAndNamespaces) {
  Discover();
  ASSERT_EQ(Port(0).targets().size(), 4U);
  const TargetRecord& array = Target(0);
  EXPECT_TRUE(array.online());
  EXPECT_EQ(array.vendor(), "HALDEN  ");
  EXPECT_EQ(array.serial_number(), "HLD4200001");
  ASSERT_THAT(LunIds(array), ElementsAre(0, 1, 5));
  // The last address is one less than the block count: 20,971,520 blocks end at 20,971,519. LUN 5
  // ends at 2^33 - 1, which does not fit in 32 bits.
  EXPECT_EQ(array.luns[0].LastBlockAddress, 20'971'519U);
  EXPECT_EQ(array.luns[2].LastBlockAddress, 8'589'934'591U);  // needs the large command
  EXPECT_EQ(array.luns[2].BlockLength, 512U);
  EXPECT_EQ(HexText(array.luns[2].name()), "60060160b00000010000000000000005");
  EXPECT_EQ(array.luns[0].OsDeviceName, "/dev/sdb");
  EXPECT_EQ(array.luns[0].RequestedLunData, kLunEnabled);

  EXPECT_EQ(GetDeviceTypeStr(Target(2)), "Tape ");
  // A tape has no block capacity, so the field holds the marker value instead of zero, which would
  // read as a disk of one block.
  EXPECT_EQ(Target(2).luns[0].LastBlockAddress, kNoCapacity);

  const TargetRecord& flash = Target(3);
  EXPECT_EQ(GetDeviceTypeStr(flash), "NVMe Disk ");
  // NVMe text keeps its fixed width with trailing spaces, 20 characters for the serial number and
  // 8 for the revision, while the SCSI serial number above comes without padding.
  EXPECT_EQ(flash.serial_number(), "HLD4200004          ");
  EXPECT_EQ(flash.luns[1].NvmeNamespaceId, 2U);
  EXPECT_EQ(DeviceText(flash.luns[1].NvmeLunRevision), "2.14.1  ");
}

TEST(TargetDiscovery, LeavesOutLunsThatAreNotThere) {
  // Entries without an id take their position, so these are LUNs 0 to 3 and then 5 twice, once in
  // flat addressing. Type 0x7f means no device at that LUN, and 04/44/00 is a hardware error, so 1
  // and 2 drop out. 02/04/0b is a path in standby: LUN 3 stays and is marked passive. The two
  // forms of 5 give one record.
  DiscoverTargets(R"([{"luns": [{}, {"type": "0x7f"}, {"ready_sense": "04 44 00"},
      {"ready_sense": "02 04 0b"}, {"id": 5, "flat": true}, {"id": 5}]}])");
  ASSERT_THAT(LunIds(Target(0)), ElementsAre(0, 3, 5));
  EXPECT_FALSE(Target(0).luns[0].PassivePath);
  EXPECT_TRUE(Target(0).luns[1].PassivePath);
}

TEST(TargetDiscovery, ReadsNoMoreLunsThanTheDriverTakes) {
  DiscoverTargets(R"([{"luns": 9}])", R"("driver": {"max_luns": 3})");
  EXPECT_THAT(LunIds(Target(0)), ElementsAre(0, 1, 2));
}

TEST(TargetDiscovery, ADiskThatWithholdsItsCapacityIsListedWithoutOne) {
  // Each LUN fails its capacity read differently. Sense data on LUN 0 and status 0x20000045 on LUN
  // 2 leave them listed, while the plain failure on LUN 1 drops it. REPORT LUNS fails twice and
  // discovery still gets its list, so that call must be retried.
  InjectFault(
      "ZDSendScsiReadCapacity* lun=0 sense:06/29/00; ZDSendScsiReadCapacity* lun=1;"
      "ZDSendScsiReadCapacity* lun=2 status=0x20000045; ZDSendScsiReportLuns* times=2 "
      "status=0x20000067");
  DiscoverTargets(R"([{"luns": 3}])");
  ASSERT_THAT(LunIds(Target(0)), ElementsAre(0, 2));
  EXPECT_EQ(Target(0).luns[0].BlockLength, kNoCapacity);
  // Opcode 0x25 is READ CAPACITY(10); a unit attention that does not go away is tried three times
  // before the LUN is listed without a capacity.
  EXPECT_EQ(CallsWith("", "lun=0 opcode=0x25"), 3U);
}

TEST(TargetDiscovery, LunNamesAreCutOrNotAskedFor) {
  DiscoverTargets(R"([{"vendor": "ORVY", "product": "TQ660i", "luns": 2},
      {"page_83": false, "luns": 3}, {"lun_name": ")" +
                  std::string(80, 'a') + R"("}])");
  // The bytes are INQUIRY (12) with the vital product data bit (01) for page 83. The first target
  // is never asked. The second has three LUNs but gets a single call, so one refusal settles it
  // for the rest.
  EXPECT_EQ(CallsWith("", "cdb=120183"), 2U);  // once of each of the last two
  EXPECT_EQ(Target(0).luns[0].LunWWULNSize, 0);
  // The machine gives 80 hex digits, or 40 bytes; the record keeps the first 32 bytes, which print
  // as 64 digits.
  EXPECT_EQ(HexText(Target(2).luns[0].name()), std::string(64, 'a'));
}

TEST(Readiness, SenseDataDecidesForTargetsAndForLuns) {
  DiscoverTargets("[{}]");
  // Each row holds the answer to the pass-through command, the results expected for the target and
  // for the LUN, and the calls that one check makes. 05/25/00 shows why the two differ: a target
  // that says a LUN is unsupported has still answered, so it is ready while the LUN is not. The
  // last sense byte counts too, as 05/25/01 fails both.
  const struct {
    const char* answer;
    int target, lun;
    size_t calls;
  } cases[] = {
      {"status=0x20000045", 0, 0, 1},
      {"sense:05/04/00", 0, 0, 1},
      {"sense:02/3a/00", 0, 0, 1},
      {"sense:05/25/00", 0, -1, 1},
      {"sense:05/20/00", 0, -1, 1},
      {"sense:00/00/00", 0, -1, 1},
      {"sense:00/00/01", -1, -1, 1},
      {"sense:05/25/01", -1, -1, 1},
      {"sense:06/3a/00", -1, -1, 10},
      {"status=0x20000067", kTargetUnanswered, kLunUnanswered, 10},
      {"status=0x20000075", kTargetUnanswered, kLunUnanswered, 1},
  };
  for (const auto& [answer, target, lun, calls] : cases) {
    SCOPED_TRACE(answer);
    InjectFault(std::string("ZDSendScsiPassThruFC ") + answer);
    ForgetDeviceCalls();
    bool passive = false;
    EXPECT_EQ(CheckTargetReady(Port(0), Target(0)), target);
    EXPECT_EQ(CheckLunReady(Port(0), Target(0), 0, passive), lun);
    // Both checks ran since the log was cleared, hence twice the row's count: 20 calls for an
    // answer that is retried, 2 for one that is final.
    EXPECT_EQ(DeviceCalls("ZDSendScsi").size(), 2 * calls);
  }
}

TEST(Readiness, ATargetIsTriedOnItsNextLun) {
  // The first entry makes LUNs 0 and 1, both not ready, so the empty one is LUN 2. Its answer
  // alone brings the target online.
  DiscoverTargets(R"([{"luns": [{"count": 2, "ready_sense": "02 68 00"}, {}]},
      {"ready_status": "0x20000075"}])");
  EXPECT_THAT(LunIds(Target(0)), ElementsAre(2));
  EXPECT_FALSE(Target(1).online());
  EXPECT_EQ(Target(1).vendor(), "N/A");
}

// A target that the adapter could not ask is kept, and its LUNs are not known to be none; one
// that says itself that it is not ready has none. Either way the target list is whole.
TEST(Readiness, ATargetThatTheAdapterCouldNotAskHasUnknownLuns) {
  DiscoverTargets(R"([{}, {"ready_sense": "02 3e 00"}, {"ready_sense": "04 44 00"},
      {"ready_status": "0x20000075"}, {"ready_status": "0x20000070"}])");
  ASSERT_EQ(Port(0).targets().size(), 5U);
  EXPECT_FALSE(Port(0).targets().incomplete());
  EXPECT_TRUE(Target(0).online());
  EXPECT_FALSE(Target(0).luns.incomplete());
  // Starts at target 1, hence the index position - 1 below. Sense data is the target's own answer
  // and leaves the LUN list complete though empty; a bare status leaves it incomplete.
  const bool luns_unknown[] = {false, false, true, true};
  for (size_t position = 1; position < 5; ++position) {
    SCOPED_TRACE(position);
    EXPECT_FALSE(Target(position).online());
    EXPECT_TRUE(Target(position).luns.empty());
    EXPECT_EQ(Target(position).luns.incomplete(), luns_unknown[position - 1]);
  }
}

TEST(TargetRefresh, NeverTakesAnotherTargetsProperty) {
  DiscoverTargets(R"([{"wwnn": "0011223300556677"}, {"name": "a"}, {"name": "b"}])",
                  R"("link": {"target_count": 9})");
  ASSERT_EQ(Port(0).targets().size(), 2U);
  const Wwn first = Target(0).wwpn();
  EXPECT_EQ(HexText(first), "50060168b0000002");
  // The target with the odd node name is left out, so list position 0 holds discovery index 1.
  // Code that mixes the two numbers would read a neighbour's data.
  EXPECT_EQ(Target(0).DiscoveryIndex, 1U);

  ChangeMachine(R"({"targets": {"2": {"port_id": "0a0b0c"}}})");
  EXPECT_EQ(FindRefreshedTarget(Port(0), PortId{10, 11, 12}).target, &Target(1));
  ChangeMachine(R"({"cards": {"0": {"sees": ["a", "b"]}}})");
  EXPECT_EQ(FindTargetInTargetListByWWPN(Port(0), first), &Target(0));
  EXPECT_EQ(FindRefreshedTarget(Port(0), Target(1).wwpn()).status, zdm::kDeviceNotFound);
}

TEST(TargetLookup, ByProtocolAndOverAllPorts) {
  Discover();
  const TargetRecord& flash = Target(3);
  EXPECT_EQ(FindFCPTargetByWWNNAndWWPNInTargetList(Port(0), flash.wwnn(), flash.wwpn()), nullptr);
  EXPECT_EQ(FindNVMeTargetByWWNNAndWWPNInTargetList(Port(0), flash.wwnn(), flash.wwpn()), &flash);
  EXPECT_EQ(FindTargetInAllDeviceList(flash.wwpn()), &flash);
  // Ports 0 and 2 both list this target, and the two lookups return different records of it. The
  // pointer comparison tells them apart where equal names could not.
  EXPECT_EQ(FindTarget(flash.wwnn(), flash.wwpn()), &Port(2).targets()[2]);
  EXPECT_EQ(FindWhichHBAConnected(Port(3), flash), nullptr);
  EXPECT_EQ(GetTotalTargetCount(), 14U);
}

TEST(PortDatabase, AddsWhatTheDriverHasNotDiscovered) {
  // Only "seen" is discovered by the driver; the database adds the other three. "seen" is in the
  // fabric list as well but gets no second record.
  const Outcome outcome = DiscoverTargets(
      R"([{"name": "seen"}, {"name": "gone"}, {"name": "far"}, {"name": "near"}])",
      R"("sees": ["seen"], "database": {"known": ["gone"], "fabric": ["seen", "far"],
         "loop": ["near"]})");
  ASSERT_EQ(Port(0).targets().size(), 4U);
  EXPECT_FALSE(Target(0).unconfigured());
  EXPECT_TRUE(Contains(outcome.err, "Unable to query port (50:06:01:68:b0:00:00:02) for"))
      << outcome;
  EXPECT_EQ(Target(1).target_id(), 0x81);
  EXPECT_FALSE(Target(1).online());
  EXPECT_TRUE(Target(2).unconfigured());
  // 65535 fills the 16-bit id when the driver has assigned none. Such a target is not queried
  // either, as the last check of this test shows.
  EXPECT_EQ(Target(2).target_id(), 65535);
  EXPECT_EQ(Target(2).TargetLoopID, 65535);
  EXPECT_EQ(Target(3).TargetLoopID, 0x83);
  EXPECT_EQ(CallsWith("", "wwpn=50060168b0000003"), 0U);
}

TEST(PortDatabase, CountsThatTheDriverClaimsAreNotTrusted) {
  DiscoverTargets(R"([{"count": 2}])", R"("remote_count": 60000,
      "database": {"available": 1, "delivered": "0xffffffff"})");
  EXPECT_EQ(Port(0).targets().size(), 2U);
  EXPECT_EQ(Target(1).RemotePortInfo.port_name, Target(1).wwpn());
}

TEST(RemotePorts, AnOlderDriverIsAskedForSecurePorts) {
  DiscoverTargets(R"([{"count": 2}, {"secure": {"state": 1}}])", R"("driver": {"attributes2": 0})");
  EXPECT_THAT(DeviceCalls("ZDGetSecurePortInfo"),
              ElementsAre(testing::HasSubstr("size=40 "), testing::HasSubstr("size=256 ")));
  // The entry with a count of 2 makes targets 0 and 1, so the secure one is target 2. Its state
  // must not spill over to the target before it.
  EXPECT_EQ(Target(1).SecurePortInfo.remote_state, 0);
  EXPECT_EQ(Target(2).SecurePortInfo.remote_state, 1);

  // Too small for ever, although the count fits: the sessions went unread.
  ChangeMachine(R"({"remote_count": 1})");
  EXPECT_EQ(RetrieveSecureInfoForTargets(Port(0)), kSessionsUnread);
}

TEST(RemotePorts, AnEntryMustHaveTheTargetsPortId) {
  Discover();
  // Both targets report auth state 4, but one also moves to a new port id. Its entry no longer
  // matches the record, so its state stays not applicable, and the call still returns 0.
  ChangeMachine(R"({"targets": {"2": {"port_id": "0a0b0c", "remote": {"auth_state": 4}},
      "1": {"remote": {"auth_state": 4}}}})");
  EXPECT_EQ(RetrieveRemotePortInfoForTargets(Port(0)), 0);
  EXPECT_EQ(Target(2).RemotePortInfo.auth_state, zdm::kAuthComplete);
  EXPECT_EQ(Target(3).RemotePortInfo.auth_state, zdm::kAuthNotApplicable);
  EXPECT_EQ(RetrieveRemotePortInfoForTargets(Port(2)), -1);  // not a Zolt
}

TEST(NpivQuery, RefreshesLunsWithoutAddingAny) {
  DiscoverTargets(R"([{"luns": 2}])");
  ChangeMachine(R"({"targets": {"0": {"luns": 4, "blocks": 100, "revision": "0400"}}})");
  ForgetDeviceCalls();
  EXPECT_EQ(QueryNPIVTargetInformation(Port(0), Target(0)), 0);
  EXPECT_EQ(DeviceCalls("ZDSendScsiReportLuns").size(), 2U);
  ASSERT_THAT(LunIds(Target(0)), ElementsAre(0, 1));
  // 100 blocks end at address 99. The new size and revision reach the two existing records, while
  // the two LUNs added to the machine get none.
  EXPECT_EQ(Target(0).luns[1].LastBlockAddress, 99U);
  EXPECT_EQ(Target(0).luns[1].revision(), "0400");
}

TEST(TargetBeacon, BlinksOnlyTheTargetsThatAreSwitchedOn) {
  Discover();
  WriteText("/etc/agent.properties", "node.agent.target.beacon.2.50060168b0000002=1\n");
  ForgetDeviceCalls();
  EXPECT_EQ(CoreHandleTargetBeacon(), 0);
  // The total equals the count for this one port, target and LUN, so no other target was touched.
  EXPECT_EQ(DeviceCalls().size(), 3U);
  EXPECT_EQ(CallsWith("", "port=2 wwpn=50060168b0000002 lun=5"), 3U);
}

}  // namespace
}  // namespace kavu::test
