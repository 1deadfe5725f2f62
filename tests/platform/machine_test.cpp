// Descriptions, handles, faults and the call log.
#include <gmock/gmock.h>

#include <csignal>

#include "hbaapi/hbaapi.h"
#include "support/box.h"
#include "support/device.h"
#include "support/interrupt.h"
#include "support/run.h"
#include "zdm/beacon.h"
#include "zdm/congestion_statistics.h"
#include "zdm/device.h"
#include "zdm/events.h"
#include "zdm/sfp.h"
#include "zdm/statistics.h"
#include "zdm/status.h"
#include "zdm/vport_info.h"

namespace kavu::test {
namespace {

using testing::ElementsAre;

// A read that fails is reported as a non-fatal failure, so the caller still gets a property to
// compare and the test goes on.
zdm::PortProperty PortOf(zdm::Handle handle) {
  zdm::PortProperty property{};
  EXPECT_EQ(ZDGetHbaDevicePortProperty(handle, 0, &property), zdm::kOk);
  return property;
}

// Counts instances up from 0 and stops at the first one that does not open, so a gap in the
// instances would cut the list short. The handles stay open.
std::vector<uint16_t> DeviceIds() {
  std::vector<uint16_t> ids;
  // The loop has no step of its own: ids.size() is the next instance, since each device that opens
  // adds one id in the body.
  for (zdm::Handle handle = 0; ZDOpenDevice(ids.size(), &handle) == zdm::kOk;) {
    zdm::ChipProperty chip{};
    ZDGetHbaDeviceChipProperty(handle, &chip);
    ids.push_back(chip.device_id);
  }
  return ids;
}

// Opens a handle of its own for the read, so the state comes from what the simulator holds for the
// port and not from a handle that a test used to change it.
uint32_t Beacon(uint32_t instance) {
  zdm::BeaconControl control{};
  ZDGetBeaconControl(OpenPort(instance), &control);
  return control.state;
}

TEST(SimMachine, EveryNamedMachineHasItsPorts) {
  // No machine is chosen before this line, so it checks the one a test starts with: four ports,
  // the first two with the same device id.
  EXPECT_THAT(DeviceIds(), ElementsAre(0x2281, 0x2281, 0x2261, 0x2532));
  UseMachine("legacy");
  EXPECT_THAT(DeviceIds(), ElementsAre(0x2312, 0x2312, 0x2322, 0x2422, 0x2432, 0x2200));
  UseMachine("converged");
  EXPECT_THAT(DeviceIds(), ElementsAre(0x8001, 0x8021, 0x8031, 0x8044, 0x8432, 0x8432));
  UseMachine("empty");
  EXPECT_THAT(DeviceIds(), ElementsAre());
  UseMachine("large");
  // Counted through DeviceIds, so instances 0 to 95 must open one after another without a gap.
  EXPECT_EQ(DeviceIds().size(), 32U + 64U);
  UseMachine("hostile");
  // This model fills its field with no terminating null and holds the byte 0xFF, which UTF-8 text
  // cannot contain. Code that prints it has to stop at the size of the field.
  EXPECT_THAT(NodeOf(0).model,
              testing::AllOf(testing::Each(testing::Ne('\0')), testing::Contains('\xFF')));
}

// Objects are merged into the base by key: "0" alters one port of the first card, null takes the
// second card away, and "3" adds a card. What remains are instances 0 and 1 on card 0, instance 2
// on card 2, and 7, which the new port asks for itself.
TEST(SimMachine, AVariantChangesOnlyWhatItNames) {
  UseMachine(R"({"base": "lab", "driver": {"version": "8.07.00-k"}, "cards": {
      "0": {"ports": {"0": {"online": false}}, "driver": {"max_luns": 0}},
      "1": null,
      "3": {"device": "0x2031", "ports": [{"instance": 7}]}}})");
  EXPECT_EQ(PortOf(OpenPort(0)).state, zdm::kPortLinkDown);
  EXPECT_EQ(PortOf(OpenPort(0)).target_count, 0);
  // Port 1 shares the card with the port taken offline and keeps its four targets, so the change
  // stays with the one port.
  EXPECT_EQ(PortOf(OpenPort(1)).target_count, 4);
  EXPECT_STREQ(NodeOf(0).driver_version.data(), "8.07.00-k");
  EXPECT_STREQ(NodeOf(2).model.data(), "MXE2560");
  // Ports 0 and 1 sit on one card and share its serial number; port 2 is on another card.
  EXPECT_EQ(NodeOf(0).serial_number, NodeOf(1).serial_number);
  EXPECT_NE(NodeOf(0).serial_number, NodeOf(2).serial_number);

  zdm::Handle handle = 0;
  // Instances 0, 1, 2 and 7 exist. 5 lies in the gap below the highest and is an invalid
  // parameter, while 8 lies past the end and is a device not found; a scan can tell a hole from
  // the end by that.
  EXPECT_EQ(ZDOpenDevice(5, &handle), zdm::kInvalidParameter);
  EXPECT_EQ(ZDOpenDevice(7, &handle), zdm::kOk);
  EXPECT_EQ(ZDOpenDevice(8, &handle), zdm::kDeviceNotFound);
}

// The description is judged when a port is opened, not when UseMachine stores it. EXPECT_EXIT
// opens the port in a child process, so the exit with 78 ends the child and the loop goes on to
// the next case.
TEST(SimMachine, ABadDescriptionNamesItsFileAndKey) {
  // Each pair is a description and the start of the message it must give, with the path of the key
  // at fault. The messages are matched as regular expressions, which lets ".*" pass over the
  // parser's own details. The last case sits on the limit: 256 is refused, so 255 is the highest
  // adapter number.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"cards": [{"device": "fast"}]})", "cards.0.device: expected a number"},
      {R"({"cards": [{"model": "X"}]})", "cards.0: a card needs"},
      {R"({"base": "lab", "cards": {"1": {"sees": ["dvd"]}}})", "cards.1.sees.0: no target"},
      {R"({"targets": [{"wwpn": "50:06"}]})", "targets.0.wwpn: expected 8 bytes"},
      {R"({"base": "nowhere"})", "base: cannot read"},
      {R"({"cards": )", ".*parse error"},
      {R"({"cards": [{"device": "0x2281", "ports": [{"hba_index": 1}, {"hba_index": 1}]}]})",
       "cards.0.ports.1.hba_index: another port has this adapter number"},
      {R"({"cards": [{"device": "0x2281", "ports": [{"hba_index": 256}]}]})",
       "cards.0.ports.0.hba_index: expected a number below 256"},
  };
  for (const auto& [json, error] : cases) {
    UseMachine(json);
    EXPECT_EXIT(OpenPort(0), testing::ExitedWithCode(78), std::string("machine.json: ") + error);
  }
}

// Keys under "bytes" are offsets into the module's data, so a word there is refused. The open and
// the read both run in the child, and the test does not say which of them ends it.
TEST(SimMachine, AMalformedKeyOfAnAreaEndsTheProcess) {
  UseMachine(R"({"base": "lab", "cards": {"0": {"sfp": {"bytes": {"twenty": "00"}}}}})");
  std::array<uint8_t, zdm::kSfpDataSize> pages{};
  EXPECT_EXIT(ZDGetSFPData(OpenPort(0), 0, pages.data(), pages.size()), testing::ExitedWithCode(78),
              "machine.json: cards.0.sfp.bytes.twenty: expected an offset");
}

// The port is opened again between the two closes to show that a new open neither returns the old
// value nor revives it. In the log the first close is told by its port, the second by the bare
// handle, because that no longer leads to a port.
TEST(SimMachine, AClosedHandleIsNeverValidAgain) {
  const zdm::Handle handle = OpenPort(1);
  EXPECT_EQ(ZDCloseDevice(handle), zdm::kOk);
  EXPECT_NE(OpenPort(1), handle);
  EXPECT_EQ(ZDCloseDevice(handle), zdm::kInvalidHandle);
  EXPECT_THAT(
      DeviceCalls("ZDCloseDevice"),
      ElementsAre("ZDCloseDevice port=1 -> 0x0", "ZDCloseDevice handle=0x10001 -> 0x20000065"));
}

TEST(SimMachine, AnOpenPortFollowsChangesAndDrainsItsEvents) {
  // Instance 2 is the first port of card 1, as card 0 has instances 0 and 1; the changes below
  // therefore name card "1". The handle is kept throughout, since the test is about a port that
  // was open before the change.
  const zdm::Handle handle = OpenPort(2);
  EXPECT_EQ(PortOf(handle).state, zdm::kPortOnline);
  ChangeMachine(R"({"cards": {"1": {"online": false, "events": [1, 3]}}})");
  EXPECT_EQ(PortOf(handle).state, zdm::kPortLinkDown);

  zdm::Event event{};
  uint32_t count = 0;
  EXPECT_EQ(ZDGetAen(handle, &event, sizeof event, &count), zdm::kOk);
  // The count is 2 although the buffer holds one event, which is the first of the list. Both are
  // used up by this read.
  EXPECT_EQ(count, 2U);
  EXPECT_EQ(event.code, zdm::kEventLip);
  // The list is given whole, with the two old events in front. Only the third is new to this port,
  // so the next read counts 1 and returns it.
  ChangeMachine(R"({"cards": {"1": {"events": [1, 3, 2]}}})");
  ZDGetAen(handle, &event, sizeof event, &count);
  EXPECT_EQ(count, 1U);
  EXPECT_EQ(event.code, zdm::kEventLinkUp);
}

// The lab has physical instances 0 to 3, so the virtual port becomes 4. ZDVportGetinfo takes a
// position in the port's list, not the id: the port with id 3 is found at 0, and 1 is past the
// end.
TEST(SimMachine, VirtualPortsAreInstancesAfterThePhysicalOnes) {
  UseMachine(R"({"base": "lab", "cards": {"1": {"vports": [{"id": 3, "qos_value": 5}]}}})");
  zdm::VirtualPortInfo info{};
  EXPECT_EQ(ZDVportGetinfo(OpenPort(2), 0, &info), zdm::kOk);
  EXPECT_EQ(ZDVportGetinfo(OpenPort(2), 1, &info), zdm::kInvalidVirtualPort);
  EXPECT_EQ(PortOf(OpenPort(4)).port_name, info.port_name);
  EXPECT_THAT(PortOf(OpenPort(4)).port_id, ElementsAre(1, 2, 3));
  EXPECT_EQ(NodeOf(4).interface_type, zdm::kInterfaceVirtual);
  EXPECT_EQ(NodeOf(4).vport_id, 3);
  EXPECT_EQ(NodeOf(4).serial_number, NodeOf(2).serial_number);
}

// The list of a port's virtual ports is the driver's: what another process made or took away shows
// at once to a process that has its machine already, and none left is none stored.
TEST(SimMachine, VirtualPortsMadeByAnotherProcessShowAtOnce) {
  zdm::VirtualPortInfo info{};
  // Besides checking that the list is empty, this makes the process build its machine before the
  // other one creates the port.
  EXPECT_EQ(ZDVportGetinfo(OpenPort(0), 0, &info), zdm::kInvalidVirtualPort);
  ASSERT_EQ(RunHost("-vp 0 create auto").result, 0);
  EXPECT_EQ(ZDVportGetinfo(OpenPort(0), 0, &info), zdm::kOk);
  EXPECT_THAT(info.port_name, ElementsAre(0x21, 0x04, 0x00, 0x24, 0xff, 0x00, 0x01, 0x00));
  // A command asks for the list many times: a file that did not change is not read again.
  const zdm::Handle port = OpenPort(0);
  // The port is opened before the count is taken, so that files read for the open do not add to
  // it. Index 0 is found and index 1 is past the end; neither may open a file.
  const int opens = OpensSoFar();
  for (uint32_t index = 0; index < 2; ++index) ZDVportGetinfo(port, index, &info);
  EXPECT_EQ(OpensSoFar(), opens);
  // This process builds its machine again, with the virtual port; the next run takes it away.
  ChangeMachine(R"({"cards": {"0": {"serial": "RFD2211A10001"}}})");
  EXPECT_EQ(ZDVportGetinfo(OpenPort(0), 0, &info), zdm::kOk);
  ASSERT_EQ(RunHost("-vp 0 delete all").result, 0);
  EXPECT_EQ(ZDVportGetinfo(OpenPort(0), 0, &info), zdm::kInvalidVirtualPort);
  EXPECT_FALSE(Exists(std::getenv("KAVU_BOX") + std::string("/sim/card0/port0/vports")));
}

// A read returns the current value and then moves it on by a step: 1,200,000 first, 25,000 more at
// the next. After a reset the next read gives 0, not 25,000.
TEST(SimMachine, CountersAdvanceWithEachReadUntilTheyAreReset) {
  const zdm::Handle handle = OpenPort(0);
  // Every call is a read of the device and advances the counters, so an extra call would shift the
  // values expected below.
  const auto io_count = [&] {
    zdm::Statistics statistics{};
    ZDGetStatistics(handle, 0, &statistics);
    return statistics.io_count;
  };
  EXPECT_EQ(io_count(), 1'200'000U);
  EXPECT_EQ(io_count(), 1'225'000U);
  ZDResetStatistics(handle, 0);
  EXPECT_EQ(io_count(), 0U);
}

// The counters run with the traffic: a read that a fault refused moves them on as an answered
// one does, so that what a later read shows does not hang on it. So do those of a target, the
// firmware's own and the congestion counters, each set by itself.
TEST(SimMachine, ARefusedReadMovesTheCountersOnAsAnAnsweredOneDoes) {
  UseMachine(R"({"base": "lab", "cards": {"0": {"private_statistics": {"3": 10, "step": {"3": 2}},
      "congestion_statistics": {"0": 5, "step": {"0": 3}}}},
      "targets": {"0": {"statistics": {"invalid_crcs": 7, "step": {"invalid_crcs": 1}}}}})");
  const zdm::Handle handle = OpenPort(0);
  zdm::Statistics statistics{};
  const zdm::PortAddress target{.id = {0x50, 0x06, 0x01, 0x68, 0xb0, 0x00, 0x00, 0x01}};
  uint32_t priv[64] = {};
  zdm::CongestionStatistics congestion{};
  // Makes one read of each of the four kinds, so each set of counters moves by exactly one step
  // while the fault is in force.
  const auto read_all = [&] {
    return std::vector<zdm::Status>{
        ZDGetStatistics(handle, 0, &statistics),
        ZDGetPortStatisticsFC(handle, 0, &target, &statistics),
        ZDGetPrivStats(handle, 0, priv, sizeof priv),
        ZDGetSCMStatistics(handle, 0, &congestion),
    };
  };
  InjectFault("ZDGet* status=0x20000075");
  EXPECT_THAT(read_all(), testing::Each(zdm::Status{0x20000075}));
  InjectFault("");
  // One refused read came before each of these, so each shows its start plus one step: 1,200,000 +
  // 25,000, 7 + 1, 10 + 2 and 5 + 3. Had the refusals not counted, the start values would appear.
  ZDGetStatistics(handle, 0, &statistics);
  EXPECT_EQ(statistics.io_count, 1'225'000U);
  ZDGetPortStatisticsFC(handle, 0, &target, &statistics);
  EXPECT_EQ(statistics.invalid_crcs, 8U);
  ZDGetPrivStats(handle, 0, priv, sizeof priv);
  EXPECT_EQ(priv[3], 12U);
  ZDGetSCMStatistics(handle, 0, &congestion);
  EXPECT_EQ(congestion[0], 8U);
}

TEST(SimMachine, APortCanHaveAnAdapterNumberOfItsOwn) {
  UseMachine(R"({"base": "lab", "cards": {"0": {"ports": [{"hba_index": 40}, {}]}}})");
  HBA_LoadLibrary();
  // The number of adapters is the highest number plus one, 40 + 1, though there are four ports.
  // Callers have to expect numbers in between that have no adapter, here 3 to 39.
  EXPECT_EQ(HBA_GetNumberOfAdapters(), 41U);
  const auto name_of = [](uint32_t index) {
    char name[hba::kAdapterNameSize] = "";
    return HBA_GetAdapterName(index, name) == hba::kOk ? std::string(name) : "none";
  };
  // The others keep their order, backwards, in the numbers that are left.
  EXPECT_THAT(
      (std::vector{name_of(0), name_of(1), name_of(2), name_of(3), name_of(39), name_of(40)}),
      ElementsAre("corvane-fc-3", "corvane-fc-2", "corvane-fc-1", "none", "none", "corvane-fc-0"));
}

TEST(SimMachine, TheHbaApiListsThePortsBackwardsOnceLoaded) {
  EXPECT_EQ(HBA_GetNumberOfAdapters(), 0U);
  HBA_LoadLibrary();
  EXPECT_EQ(HBA_GetNumberOfAdapters(), 4U);
  char name[hba::kAdapterNameSize];
  ASSERT_EQ(HBA_GetAdapterName(0, name), hba::kOk);
  const hba::Handle handle = HBA_OpenAdapter(name);
  hba::PortAttributes port{};
  ASSERT_EQ(HBA_GetAdapterPortAttributes(handle, 0, &port), hba::kOk);
  // Four ports listed backwards: adapter 0 is instance 3.
  EXPECT_EQ(port.port_name, PortOf(OpenPort(3)).port_name);
  // Handles of the two libraries are not interchangeable, even for the same port.
  EXPECT_EQ(HBA_GetAdapterPortAttributes(OpenPort(3), 0, &port), hba::kInvalidHandle);

  // The same structure now takes the attributes of the discovered target, and its port_name is the
  // address of the inquiry below.
  ASSERT_EQ(HBA_GetDiscoveredPortAttributes(handle, 0, 2, &port), hba::kOk);
  uint8_t device_type = 0;
  EXPECT_EQ(HBA_SendScsiInquiry(handle, port.port_name, 0, 0, 0, &device_type, 1, nullptr, 0),
            hba::kOk);
  // SCSI device type 1 is a tape drive, the first byte of the inquiry data.
  EXPECT_EQ(device_type, 1);
}

// Each rule meets four calls, on ports 0, 1, 0 and 1. Counting starts afresh with each rule and
// takes in the calls that match its port: "port=1 nth=2" is the fourth call overall, "port=0
// nth=1" the first. A rule without a status gives kFailed.
TEST(SimFaults, RulesSelectByNamePortArgumentAndOccurrence) {
  constexpr zdm::Status kFailed = zdm::kFailed;
  const std::pair<const char*, std::vector<zdm::Status>> cases[] = {
      {"ZDUpdateBeaconControl", {kFailed, kFailed, kFailed, kFailed}},
      {"ZD*Beacon* nth=2 status=0x20000067", {0, zdm::kBusy, 0, 0}},
      {"ZDUpdate* times=2", {kFailed, kFailed, 0, 0}},
      {"ZDUpdate*,from=3,status=-1", {0, 0, -1, -1}},
      {"ZDUpdate* port=1 nth=2; ZDUpdate* port=0 nth=1 status=1", {1, 0, 0, kFailed}},
      {"ZDUpdate* state=0x1ed00ff", {0, 0, 0, 0}},
      {"ZDGetBeaconControl", {0, 0, 0, 0}},
  };
  const zdm::Handle handles[] = {OpenPort(0), OpenPort(1), OpenPort(0), OpenPort(1)};
  for (const auto& [rule, expected] : cases) {
    InjectFault(rule);
    std::vector<zdm::Status> statuses;
    for (const zdm::Handle handle : handles)
      statuses.push_back(ZDUpdateBeaconControl(handle, zdm::kBeaconOn));
    EXPECT_EQ(statuses, expected) << rule;
  }
}

TEST(SimFaults, AfterDoesTheWorkAndThenFails) {
  const std::pair<const char*, zdm::Status> cases[] = {
      {"ZDUpdateBeaconControl after", zdm::kFailed},
      {"ZDUpdateBeaconControl after status=0x20000067", 0x20000067},
  };
  for (const auto& [rule, status] : cases) {
    // Turned off before the fault is set, so that the beacon found on at the end can only come
    // from the call that reported a failure.
    ZDUpdateBeaconControl(OpenPort(0), zdm::kBeaconOff);
    InjectFault(rule);
    EXPECT_EQ(ZDUpdateBeaconControl(OpenPort(0), zdm::kBeaconOn), status) << rule;
    InjectFault("");
    EXPECT_EQ(Beacon(0), zdm::kBeaconOn) << rule;
  }
}

TEST(SimFaults, WhatAKilledProcessWroteIsThereForTheNext) {
  // The port is opened inside the lambda, so the child that is killed opens its own handle.
  const auto turn_on = [] { ZDUpdateBeaconControl(OpenPort(0), zdm::kBeaconOn); };
  InjectFault("ZDUpdateBeaconControl die");
  EXPECT_EXIT(turn_on(), testing::KilledBySignal(SIGKILL), "");
  // With "die" the process ends before the write, with "die-after" once it is done. The parent
  // reads the state afterwards, so it has to be kept outside the process that made the change.
  EXPECT_EQ(Beacon(0), zdm::kBeaconOff);
  InjectFault("ZDUpdateBeaconControl die-after");
  EXPECT_EXIT(turn_on(), testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(Beacon(0), zdm::kBeaconOn);
  EXPECT_EQ(Beacon(1), zdm::kBeaconOff);
  // The call that killed its process is still in the log, with "died" where the status would be.
  EXPECT_EQ(DeviceCalls("ZDUpdate").back(), "ZDUpdateBeaconControl port=0 state=0x1ed0017 -> died");
}

}  // namespace
}  // namespace kavu::test
