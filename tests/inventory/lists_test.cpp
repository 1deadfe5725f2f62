/*
 * Checks what discovery leaves in the port list and the adapter entry list, and the code that
 * reads them: the `-g` listing, flash positions, port status and driver kind. A test describes a
 * machine in JSON, discovers it and compares by instance number; two tests fill a list by hand
 * instead. On these machines physical ports are numbered first, card by card, and virtual ports
 * take the numbers after them. ChangeMachine and InjectFault alter what the library reports later,
 * and a record shows that only once a function has read the port again.
 */
#include "command/state.h"
#include "inventory/capabilities.h"
#include "inventory/flash_position.h"
#include "inventory/inventory_fixture.h"
#include "inventory/port_status.h"
#include "inventory/user_vsans.h"
#include "support/device.h"

namespace kavu::test {
namespace {

// Neither instance order nor port number decides the listing. Card A1 comes before B2 although B2
// holds instance 0, and within A1 port 2 comes first because its WWPN ends in 01 and that of port
// 1 in 09. The virtual port has instance 5, after the five physical ports, yet is printed right
// behind its own port.
TEST(PortListing, GoesCardByCardWithVirtualPortsBehindTheirPort) {
  UseMachine(R"({"cards": [
      {"device": "0x2532", "serial": "B2", "ssdid": "0x0170", "online": false},
      {"device": "0x2261", "serial": "A1", "ports": [
          {"wwpn": "2100000000000009"}, {"wwpn": "2100000000000001", "vports": 1}]},
      {"device": "0x8432", "serial": "C3", "ports": 2}]})");
  const Outcome outcome = RunHost("-g");
  EXPECT_TRUE(outcome.Says(
      "HBA Model MXE2740 (SN A1):\n"
      "  Port   2 WWPN 21:00:00:00:00:00:00:01 (HBA instance  2) Online (FEC) 32 Gbps\n"
      "  vPort  1 WWPN 21:01:00:00:00:00:00:01 (HBA instance  5) Online (FEC) 32 Gbps\n"
      "  Port   1 WWPN 21:00:00:00:00:00:00:09 (HBA instance  1) Online (FEC) 32 Gbps\n"
      "HBA Model MXE2560-S (SN B2):\n"
      "  Port   1 WWPN 21:00:00:24:ff:00:01:00 (HBA instance  0) Link Down \n"
      "HBA Model MXE8042 (SN C3):\n"
      "  Port   1 WWPN 21:00:00:24:ff:00:03:00 (HBA instance  3) Online 4 Gbps\n"
      "  FCoE Engine\n"
      "  Port   2 WWPN 21:00:00:24:ff:00:03:01 (HBA instance  4) Online 4 Gbps\n" +
      std::string(80, '-') + "\nTotal Corvane HBA(s) : 3\n"))
      << outcome;
}

TEST(DeviceList, SettingsLeaveOutOldChipsAndTargetModePorts) {
  const std::string machine = R"({"cards": [{"device": "0x2200"},
      {"device": "0x2281", "ssdid": "0x02F9"}, {"device": "0x2261", "ssdid": "0x02F9"},
      {"device": "0x2532", "ports": [{"wwnn": "0000000000000000", "wwpn": "0000000000000000"}]}]})";
  Discover(machine);
  // Instance 3 is missing because both of its names are zero; the other three are listed until the
  // settings below are changed.
  EXPECT_THAT(Instances(GetMyDeviceList()), testing::UnorderedElementsAre(0, 1, 2));
  SetSetting("node.hba.mxa22xx.support.disable", "1");
  SetSetting("node.hba.subsystem.targetmode.enable", "0");
  // Discovers the same machine again under the new settings. The 0x2200 port and the 0x2281 port
  // with subsystem id 0x02F9 drop out, while the 0x2261 port with that same subsystem id stays, so
  // the subsystem id alone does not mark a port as target mode.
  Discover();
  EXPECT_THAT(EntryInstances(), ElementsAre(2));
  EXPECT_EQ(GetUserVSANList().size(), 7U);
}

TEST(DeviceList, TheFcoeTwinSharesItsPortsEntry) {
  Discover("converged");
  // Instance 4 has two records in the port list but one adapter entry, so the two lists differ in
  // length here and cannot be walked in step.
  EXPECT_THAT(Instances(GetMyDeviceList()), ElementsAre(0, 1, 2, 3, 4, 4, 5));
  EXPECT_THAT(EntryInstances(), ElementsAre(0, 1, 2, 3, 4, 5));
  EXPECT_TRUE(command.bHasTolvaDevice && command.bFoundFcoEDevice);
  EXPECT_FALSE(ByteView(Entry(0).ENodeMac).IsAll(0));
  // With this flag set, the lookup by number returns null for instance 5, although the port is
  // listed and has an entry. For instance 4 the flash check now answers for the FCoE function,
  // while the shared entry still names the Fibre Channel interface.
  command.bTolvaDevice = true;
  EXPECT_EQ(FindDeviceInDeviceListByDeviceNumber(5), nullptr);
  EXPECT_EQ(CheckAdapterFlashUpdateStatus(Port(4), false), kFcoeFunctionPort);
  EXPECT_EQ(Entry(4).Interface, zdm::kInterfaceFibreChannel);
}

TEST(DeviceList, TheSerialNumberComesFromTheVpdWhenItCanBeRead) {
  // Only the second port's VPD read fails, so the two ports show both sources: "VPD" where the
  // read works and "NODE", from the node property, where it does not.
  InjectFault("ZDGetVpd port=1");
  Discover(
      R"({"cards": [{"device": "0x2532", "count": 2, "serial": "NODE", "vpd": {"SN": "VPD"}}]})");
  EXPECT_EQ(GetAdapterSerialNo(Port(0)), "VPD");
  EXPECT_EQ(GetAdapterSerialNo(Port(1)), "NODE");
}

TEST(DeviceList, OemBladesAndArraysAreCorrected) {
  Discover(R"({"targets": [{"product": "JSA2-100", "type": 13}], "cards": [
      {"device": "0x2312", "ssvid": "0x1014", "ssdid": "0x027D"},
      {"device": "0x2322", "ssvid": "0x1028", "ssdid": "0x0170",
       "ports": [{}, {"running": {"bios": "9.99"}}]}]})");
  EXPECT_EQ(Port(0).model(), "TRIV-2312");
  // Instance 1 is the first port of the second card and describes no BIOS of its own; 9.99 is the
  // running version of the port after it.
  EXPECT_EQ(Port(1).bios_version(), "9.99");
  EXPECT_EQ(Target(0).TargetType, kScsiArrayController);
  EXPECT_EQ(Target(0).luns[0].Inquiry.peripheral, kScsiDisk);
}

TEST(AdapterEntries, DescribeTheirPorts) {
  Discover();
  const AdapterEntry& entry = Entry(1);
  EXPECT_EQ(entry.PhysicalPort, 2U);
  EXPECT_EQ(entry.PciFunction, 1);
  EXPECT_EQ(entry.ChipClass, 2);
  EXPECT_EQ(entry.BoundFabric, -1);
  EXPECT_EQ(entry.EnableStatus, 1U);
  EXPECT_STREQ(entry.WwpnText, "21000024ff000101");
  EXPECT_STREQ(entry.SerialNumber, "RFD2211A10001");
  EXPECT_STREQ(entry.Status, "Online (FEC)");
  // Entry 0 is both the first of the list and the neighbour before entry 1, so this checks the
  // backward link.
  EXPECT_EQ(entry.Previous, GetAdapterList().First);
}

TEST(AdapterEntries, VirtualPortsGetOneKindOfQoS) {
  Discover(R"({"cards": [{"device": "0x2532", "ports": [
      {"vports": [{"qos_value": 9}, {"id": 15, "qos_value": 3}]},
      {"vports": [{"qos_value": 3}, {"qos_type": 1, "qos_value": 250}]}]}]})");
  // Instances 2 and 3 are virtual ports of port 0, and 4 and 5 of port 1. Each pair follows its
  // own port, so the entries are not in the order of their numbers.
  EXPECT_THAT(EntryInstances(), ElementsAre(0, 2, 3, 1, 4, 5));
  EXPECT_EQ(Entry(0).VPortId, 15);
  // Slots are indexed by virtual port id, not by position: the second virtual port has id 15 and
  // its name is in slot 15.
  EXPECT_EQ(ByteView(Entry(0).VPortSlots[15], 8), ByteView(Port(3).wwpn()));
  const auto qos = [](uint32_t instance) {
    return std::pair<int, int>(Entry(instance).QoSType, Entry(instance).QoSVal);
  };
  // Virtual ports of one port end up with one QoS type. Under port 0 both have type 0, where 9
  // becomes 5 and 3 becomes 0. Under port 1 one of them asks for type 1, so its sibling is type 1
  // too and keeps its 3, while 250 is cut to 100.
  EXPECT_EQ(qos(2), std::pair(0, 5));
  EXPECT_EQ(qos(3), std::pair(0, 0));
  EXPECT_EQ(qos(4), std::pair(1, 3));
  EXPECT_EQ(qos(5), std::pair(1, 100));
  EXPECT_EQ(Entry(5).PortSpeed, 8U);
  // The count is of physical ports: asked through a virtual port, it is 2 and leaves out the four
  // virtual ones.
  EXPECT_EQ(GetNumberOfPortsOnThisHBA(Port(5)), 2);
}

TEST(AdapterEntries, AVmwareDriverIsNotAskedForVirtualPorts) {
  Discover(R"({"driver": {"version": "4.1.9-1vmw"},
      "cards": [{"device": "0x2532", "ports": [{}, {"vports": 2}]}]})");
  EXPECT_TRUE(DetectLinuxVmWareDriver());
  // Discovery makes no virtual port query with this driver version, yet instances 2 and 3 are
  // still listed and linked to port 1.
  EXPECT_TRUE(DeviceCalls("ZDVportGetinfo").empty());
  EXPECT_TRUE(VirtualPortNames(Entry(0)).empty());
  EXPECT_THAT(VirtualPortEntries(Entry(1)), ElementsAre(&Entry(2), &Entry(3)));
}

TEST(AdapterEntries, ACopyChangesTheListedEntryButNotItsBuffers) {
  Discover(R"({"cards": [{"device": "0x2532", "vports": 2}]})");
  // Copying the struct copies the slot pointers, so both entries share the name buffers at first.
  // The next lines repoint slots in the copy only; the update must then copy the bytes of slot 5
  // into the listed entry's own buffer, since `name` is a local. A null slot leaves the listed
  // name as it was, and the copy's null Next must not cut the list.
  AdapterEntry copy = Entry(0);
  uint8_t* const own_slot = copy.VPortSlots[5];
  Wwn name = {0x21, 5};
  copy.VPortSlots[5] = name.data();
  copy.VPortSlots[1] = nullptr;
  copy.Next = nullptr;
  copy.QoSVal = 3;
  UpdateAdapterEntryNodeInAdapterList(copy, 0, false);
  EXPECT_EQ(Entry(0).VPortSlots[5], own_slot);
  EXPECT_THAT(VirtualPortNames(Entry(0)), ElementsAre(Port(1).wwpn(), Port(2).wwpn(), name));
  EXPECT_EQ(Entry(0).QoSVal, 3);
  EXPECT_EQ(Entry(0).Selected, 1);
  EXPECT_EQ(Entry(0).Next, &Entry(1));

  EXPECT_FALSE(CheckAdapterEntryConfigStatusInAdapterList(Port(0)));
  UpdateAllAdapterEntryNodesInAdapterList(Port(0), 1);
  EXPECT_FALSE(CheckvPortConfigStatusInAdapterList(Port(0), 1));
}

TEST(AdapterEntries, AreInsertedInOrderAndUnlinkedAtEitherEnd) {
  const auto add = [](uint8_t number, uint16_t device_id) {
    AdapterEntry& entry = CreateNewAdapter();
    // Instance and last WWPN byte get the same number, so the instances read back below also show
    // the order of the names.
    entry.Instance = entry.WWPN[7] = number;
    entry.DeviceId = device_id;
    return AddAdapterToAdapterList(entry);
  };
  for (const uint8_t number : {5, 6}) add(number, 0x8021);
  for (const uint8_t number : {9, 1, 8}) add(number, 0x2532);
  // The number 8 is already listed for this device id, so the second one is refused with -1.
  EXPECT_EQ(add(8, 0x2532), -1);
  EXPECT_THAT(EntryInstances(), ElementsAre(1, 6, 5, 8, 9));

  // Taken before the deletions, because Last moves on to entry 8 once 9 is unlinked. The entry is
  // still read after that, so unlinking must not free it; a second deletion finds it gone and
  // returns -1.
  const AdapterEntry& last = *GetAdapterList().Last;
  EXPECT_EQ(DeleteAdapterNodeFromAdapterList(*GetAdapterList().First), 0);
  EXPECT_EQ(DeleteAdapterNodeFromAdapterList(last), 0);
  EXPECT_EQ(DeleteAdapterNodeFromAdapterList(last), -1);
  EXPECT_THAT(EntryInstances(), ElementsAre(6, 5, 8));
  EXPECT_EQ(GetAdapterList().Count, 3U);
  EXPECT_EQ(GetAdapterList().Last->Instance, 8U);
  EXPECT_EQ(last.Previous, nullptr);
}

TEST(FlashPosition, FollowsThePortNumberOrTheSharedBiosChip) {
  // Gives nine instances: 0 to 3 are the four ports of the 0x2081, 4 is the 0x2532, and 5 to 8 are
  // two 0x2322 cards with two ports each.
  Discover(R"({"cards": [{"device": "0x2081", "ports": 4}, {"device": "0x2532", "ssdid": 1},
      {"device": "0x2322", "ssvid": "0x1028", "ssdid": "0x0170", "ports": 2, "count": 2}]})");
  const auto positions = [](auto check, bool per_port) {
    std::vector<int> found;
    for (uint32_t instance = 0; instance < 9; ++instance) {
      found.push_back(check(Port(instance), per_port));
    }
    return found;
  };
  // The four 0x2322 ports read 2, 1, 2, 1: the value 1 goes to the second port of each card, not
  // the first.
  EXPECT_THAT(positions(CheckPortUpdateOption, false), ElementsAre(1, 2, 10, 4, 1, 2, 1, 2, 1));
  EXPECT_THAT(positions(CheckAdapterFlashUpdateStatus, true),
              ElementsAre(1, 8, 3, 9, 6, 6, 6, 6, 6));
}

TEST(PortStatus, TextOfEachState) {
  Discover(R"({"cards": [{"device": "0x2532"}]})");
  const struct {
    uint32_t word;
    const char* link;
    const char* text;
  } states[] = {
      {0, R"("state": 1, "state3": 32768)", "Online"},
      {0, R"("state": 2)", "Loop Down"},
      {0, R"("state": 3, "state2": 1)", "Link Down"},
      {1, R"("state": 1)", "Unknown"},
      {1, R"("state": 3, "state2": 0)", ""},
      {1, R"("state": 3, "state2": 1)", "SFP not present"},
      {1, R"("state": 3, "state2": 5)", "SFP mismatched (8Gb)"},
      {1, R"("state": 3, "state2": 6, "state3": 1)", "Unsupported SFP Vendor"},
      {1, R"("state": 3, "state2": 6, "state3": 2)", "Invalid SFP Speed"},
      {1, R"("state": 3, "state2": 6, "state3": 3)", "SFP Access Failure"},
      // A port that went down keeps its transceiver bits beside the down bit.
      {0x21, R"("state": 3, "state2": 1)", "SFP not present"},
      {0x41, R"("state": 3, "state2": 4)", "SFP mismatched (4Gb)"},
      {0x101, R"("state": 3, "state2": 6, "state3": 1)", "Unsupported SFP Vendor"},
      {0x101, R"("state": 3, "state2": 6, "state3": 2)", "Invalid SFP Speed"},
      {0x101, R"("state": 3, "state2": 6, "state3": 3)", "SFP Access Failure"},
      {0x221, "", "Diag Port"},
      {8, "", "Link Up"},
      {0x201, "", "Diag Port"},
  };
  for (const auto& [word, link, text] : states) {
    // The status word is written straight into the record, so a row can pair it with a link that
    // contradicts it: word 1 with link state 1 gives "Unknown". While the word is down, the link's
    // state2 and state3 choose the text, and 0x221 shows that the diagnostic bit wins over the
    // down bit.
    ChangeMachine(std::string(R"({"link": {)") + link + "}}");
    Port(0).DeviceStatus = word;
    EXPECT_EQ(GetAdapterStatus(Port(0)).text, text) << link;
  }
}

TEST(PortStatus, BitsFollowTheLink) {
  Discover();
  ChangeMachine(R"({"link": {"state": 3, "state2": 4}})");
  EXPECT_EQ(GetHBADevicePortStatus(Port(0)), 3);
  EXPECT_EQ(Port(0).DeviceStatus, 0x41U);
  ChangeMachine(R"({"link": {"state": 1, "state2": 1}})");
  // The link is up again, but the property read fails: the result is 2 and the old word 0x41
  // stays. Only the next read that succeeds clears it to 0.
  InjectFault("ZDGetHbaDevicePortProperty");
  EXPECT_EQ(GetHBADevicePortStatus(Port(0)), 2);
  EXPECT_EQ(Port(0).DeviceStatus, 0x41U);
  InjectFault("");
  EXPECT_EQ(GetHBADevicePortStatus(Port(0)), 1);
  EXPECT_EQ(Port(0).DeviceStatus, 0U);
}

TEST(PortStatus, NewVersionsReachTheWholeCardOnlyThroughItsFirstPort) {
  Discover();
  ChangeMachine(R"({"running": {"firmware": "9.13.00"}})");
  // Updating the second port changes that port alone. Updating the first one below also carries
  // 9.14.00 to port 1, but not to port 2, which is on another card.
  EXPECT_EQ(UpdateHBADeviceNodeProperty(Port(1)), 0);
  EXPECT_EQ(Port(1).firmware_version(), "9.13.00");
  EXPECT_EQ(Port(0).firmware_version(), "9.12.01");
  ChangeMachine(R"({"running": {"firmware": "9.14.00"}})");
  EXPECT_EQ(UpdateHBADeviceNodeProperty(Port(0)), 0);
  EXPECT_EQ(Port(1).firmware_version(), "9.14.00");
  EXPECT_EQ(Port(2).firmware_version(), "9.08.02");
}

TEST(DriverKind, TheSysfsWalkStopsAtTheFirstPortThatDecides) {
  // Replaces the command's port list with bare records that hold only a driver version, in the
  // order given.
  const auto detect = [](std::initializer_list<zdm::Text<32>> versions) {
    GetMyDeviceList().clear();
    for (const auto& version : versions) {
      GetMyDeviceList().emplace_back().DeviceNodeProperty.driver_version = version;
    }
    return DetectLinuxSysFSDriver();
  };
  EXPECT_FALSE(detect({}));
  // A version with "-k" decides for sysfs and a plain one against it, whichever comes first. One
  // with ".k" leaves the question to the next port, and if the walk ends undecided the answer is
  // yes; an empty list is still no.
  EXPECT_TRUE(detect({{"8.07-k"}, {"8.07"}}));
  EXPECT_FALSE(detect({{"8.07"}, {"8.07-k"}}));
  EXPECT_FALSE(detect({{"8.07.k"}, {"8.07"}}));
  EXPECT_TRUE(detect({{"8.07.k"}, {"8.07.k"}}));
}

}  // namespace
}  // namespace kavu::test
