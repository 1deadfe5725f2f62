#include "adapter/fabric/topology.h"
#include "adapter/running_library.h"
#include "cli/command_line.h"
#include "inventory/discovery.h"

namespace kavu::test {
namespace {

// The HBA API lists the ports backwards.
constexpr size_t kSlotOfInstance0 = 3;
constexpr size_t kSlotOfInstance2 = 1;

const Topology& Scan(size_t slot = kSlotOfInstance0) {
  EXPECT_EQ(DRELUpdateCoreDevices(), 0);
  EXPECT_EQ(DeviceCalls("HBA_OpenAdapter").size(), DeviceCalls("HBA_CloseAdapter").size());
  return g_topoArray[slot].value();
}

TEST(FabricScan, IdentifiesWhatIsPluggedIn) {
  StartOnLab(R"("cards": {"1": {"beacon": "0x01ED0017"}})");
  const Topology& fabric = Scan();
  ASSERT_THAT(fabric, SizeIs(2));
  const InterConnectElement& near = fabric[0];
  EXPECT_EQ(near.type, kElementSwitch);
  EXPECT_EQ(fabric[1].domain_id, 2);
  EXPECT_THAT(near.management_addresses, ElementsAre("http://192.0.2.1"));
  ASSERT_THAT(near.ports, SizeIs(5));

  const AttachedPortDevice& local = near.ports[2].attached_devices.at(0);
  EXPECT_EQ(local.device_type, kAttachedDeviceUnknown);
  EXPECT_EQ(local.serial_number, GetAdapterSerialNoFromAPIs(CorePort(2)));
  EXPECT_EQ(local.beacon_state, kTopoBeaconOn);
  OSSUpdateBeaconTopo(CorePort(2).wwpn(), kTopoBeaconOff);
  EXPECT_EQ(local.beacon_state, kTopoBeaconOff);

  const InterConnectPort& link = near.ports.back();
  EXPECT_EQ(link.port_type, kEPort);
  EXPECT_EQ(link.physical_port_number, 255U);
  EXPECT_EQ(link.attached_devices.at(0).beacon_state, 0U);

  const AttachedPortDevice& tape = fabric[1].ports.at(2).attached_devices.at(0);
  EXPECT_EQ(tape.device_type, kScsiTape);
  EXPECT_EQ(tape.vendor, "TESSEL  ");
  // Instance 2 cannot ask the tape, but another port has discovered it.
  const AttachedPortDevice& unseen =
      g_topoArray[kSlotOfInstance2]->at(1).ports.at(2).attached_devices.at(0);
  EXPECT_EQ(unseen.device_type, kScsiDisk);
  EXPECT_EQ(unseen.node_name, tape.node_name);

  std::string address;
  EXPECT_EQ(FindXSWAPISwitchIPByWWN(fabric[1].name, address), 1);
  EXPECT_EQ(FindXSWAPISwitchIPByWWN(near.name, address), 0);
  EXPECT_EQ(address, "192.0.2.1");
}

TEST(FabricScan, LetsAnAdapterStandInForAMissingFabric) {
  const DeviceRecord& port =
      StartOnLab(R"("fabric": {"configuration_server": false}, "cards": {"2": {"vports": 1}})");
  const Topology& fabric = Scan(kSlotOfInstance0 + 1);
  EXPECT_FALSE(g_topoArray[0]) << "a virtual port";
  ASSERT_THAT(fabric, SizeIs(1));
  EXPECT_EQ(fabric[0].type, kElementAdapter);
  EXPECT_EQ(fabric[0].serial_number, GetAdapterSerialNoFromAPIs(port));
  EXPECT_EQ(fabric[0].ports.at(0).port_name, port.wwpn());
  ASSERT_THAT(fabric[0].ports[0].attached_devices, SizeIs(4));
  EXPECT_EQ(fabric[0].ports[0].attached_devices[2].device_type, kScsiTape);
}

TEST(FabricScan, TakesNoMoreThanItsBuffersHold) {
  StartOnLab(R"("cards": {"0": {"ports": 1}, "1": null, "2": null},
      "fabric": {"element_count": 9999, "address_count": 9999, "address_length": 255,
                 "port_count": "0xFFFFFFFF", "switches": [{"addresses": [")" +
             std::string(300, 'x') + R"("]}]})");
  InjectFault("HBA_SendCT* command=0x111 reject:09");
  const Topology& fabric = Scan(0);
  ASSERT_THAT(fabric, SizeIs(33));
  EXPECT_EQ(fabric[0].type, 0);
  ASSERT_THAT(fabric[0].management_addresses, SizeIs(32));
  EXPECT_THAT(fabric[0].management_addresses[0], SizeIs(254));
  EXPECT_THAT(fabric[0].ports, SizeIs(513));
}

TEST(FabricScan, PrecedesACommandOnlyOnceTheSwitchHasBeenRead) {
  ProcessLine("-g");
  EXPECT_FALSE(g_topoArray[0]);
  ProcessLine("-g");
  EXPECT_TRUE(g_topoArray[0]);
}

TEST(FabricScan, FindsTheHostOfAnAddress) {
  const std::pair<const char*, const char*> cases[] = {{"http://10.0.0.1", "10.0.0.1"},
                                                       {"a/bcd", "cd"},
                                                       {"/abc", "bc"},
                                                       {"http:/", ""},
                                                       {"plain", ""}};
  for (const auto& [address, host] : cases) EXPECT_EQ(GetSwitchIPFromMA(address), host);
}

}  // namespace
}  // namespace kavu::test
