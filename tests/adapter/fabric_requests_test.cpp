#include "adapter/fabric/els.h"
#include "adapter/fabric/hba_adapter.h"
#include "adapter/fabric/names.h"
#include "adapter/fabric/queries.h"
#include "adapter/fabric/routes.h"
#include "adapter/running_library.h"
#include "zdm/status.h"

namespace kavu::test {
namespace {

constexpr Wwn kSwitch1 = {0x10, 0, 0, 0x05, 0x1e, 0, 0, 1};
constexpr Wwn kSwitch2 = {0x10, 0, 0, 0x05, 0x1e, 0, 0, 2};
constexpr Wwn kStranger = {0x21, 1, 2, 3, 4, 5, 6, 7};

HbaAdapter Open(const DeviceRecord& port) {
  return HbaAdapter(HbaAdapterName(ZDGetHBAAPIIndexUsingZDMIndex(port.wwpn()).value()).value());
}

// The hex digits of each logged request.
std::vector<std::string> Requests(std::string_view call) {
  std::vector<std::string> requests;
  for (const std::string& line : DeviceCalls(call)) {
    const size_t start = line.find("request=") + 8;
    requests.push_back(line.substr(start, line.find(' ', start) - start));
  }
  return requests;
}

TEST(FabricQueries, AnnounceTheirRoomInWords) {
  const HbaAdapter adapter = Open(StartOnLab());
  EXPECT_EQ(GetInterconnectElementList(adapter.handle())->Count(), 2U);
  EXPECT_TRUE(GetInterconnectElementPortType(adapter.handle(), kSwitch2));
  EXPECT_TRUE(GetInterconnectElementManagementAddressList(adapter.handle(), kSwitch2));
  EXPECT_EQ(NameAt(GetInterconnectElementFabricName(adapter.handle(), kSwitch2)->payload()),
            kSwitch1);
  EXPECT_THAT(Requests("HBA_SendCTPassThruV2"),
              ElementsAre("01000000fa0100000101006400000000",
                          "01000000fa0100000118060400000000100000051e000002",
                          "01000000fa010000011607f900000000100000051e000002",
                          "01000000fa0100000114000200000000100000051e000002"));
}

TEST(FabricQueries, LogWhyThereIsNoAnswer) {
  const HbaAdapter adapter = Open(StartOnLab());
  const auto ask = [&] {
    return GetInterconnectElementPortState(adapter.handle(), kStranger) ? 1 : 0;
  };
  const std::pair<const char*, const char*> cases[] = {
      {"", "GetInterconnectElementPortState Command Response 0x8001 - Reason Code 9"},
      {"HBA_SendCT* status=7", "GetInterconnectElementPortState - Status Error 7"},
      {"HBA_GetAdapterPortAttributes", "Get Port Status - Status Error 1"},
  };
  for (const auto& [fault, message] : cases) {
    InjectFault(fault);
    const Outcome outcome = CaptureCoreLog(ask);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_THAT(outcome.err, testing::HasSubstr(message));
  }
}

TEST(NameServer, FindsPortsAndLetsOneBeChosen) {
  const DeviceRecord& port = StartOnLab();
  const TargetRecord& target = port.targets().front();
  const HbaAdapter adapter = Open(port);
  const Outcome lookup = CaptureCoreLog([&] {
    return GetPortIDFromPortName(adapter.handle(), target.wwpn())->payload().Array<3>(1) ==
           target.port_id();
  });
  EXPECT_EQ(lookup.result, 1);
  EXPECT_THAT(lookup.err, testing::HasSubstr("\t01 00 00 00\tFC 02 00 00"));

  EXPECT_EQ(GetFC_4_Types(adapter.handle()), hba::kOk);
  EXPECT_EQ(Requests("HBA_SendCT").back(),
            "01000000fc020000011700080000000000" + HexText(port.port_id()));

  // The host's four ports come first, and the NVMe target is not listed.
  Wwn chosen{};
  const auto choose = [&] { return static_cast<int>(GetPortNames(adapter.handle(), &chosen)); };
  EXPECT_THAT(CaptureCoreLog(choose, "8\n").err, testing::HasSubstr("Invalid Selection "));
  EXPECT_EQ(chosen, Wwn{});
  CaptureCoreLog(choose, "5\n");
  EXPECT_EQ(chosen, target.wwpn());
}

TEST(FabricNames, FollowTheDomains) {
  const DeviceRecord& port = StartOnLab(R"("fabric": {"switches": [
      {"domain": 1, "name": "00000000000000dd"}, {"domain": 5, "name": "00000000000000aa"},
      {"domain": 1, "name": "00000000000000bb"}, {"domain": 3, "name": "00000000000000cc"}]})");
  Wwn name{};
  EXPECT_EQ(CoreGetPrincipalFabricWWN(port, name), 0);
  EXPECT_EQ(name.back(), 0xBB);
  EXPECT_EQ(CoreGetAttachedSwitchFabricWWN(port, name), 0);
  EXPECT_EQ(name.back(), 0xDD);
  EXPECT_EQ(CoreGetDestinationAddressType(port, name), kDestinationFabricController);
  EXPECT_EQ(CoreGetDestinationAddressType(port, kStranger), kDestinationTarget);

  InjectFault("ZDSendCTPassThru reject:09");
  EXPECT_EQ(CoreGetAdjacentFabricWWN(port, name), 0);
  EXPECT_EQ(name.back(), 0xDD);
}

TEST(FabricNames, TryTheOldCommandOnceAndDistrustTheCount) {
  const DeviceRecord& port = StartOnLab();
  InjectFault("ZDSendCTPassThru command=0x101 status=0x2000001C");
  EXPECT_EQ(CoreGetDestinationAddressType(port, kSwitch2), kDestinationFabricController);
  InjectFault("ZDSendCTPassThru status=0x2000001C");
  EXPECT_EQ(CoreGetDestinationAddressType(port, kSwitch2), kDestinationUnknown);
  EXPECT_THAT(DeviceCalls("ZDSendCT"), SizeIs(4));

  InjectFault("");
  ChangeMachine(R"({"fabric": {"element_count": "0xFFFFFFFF"}})");
  ForgetDeviceCalls();
  Wwn name{};
  CoreGetPrincipalFabricWWN(port, name);
  EXPECT_THAT(DeviceCalls("ZDSendCT"), SizeIs(1 + 255));
}

TEST(TraceRoute, CrossesBothSwitchesThroughEitherPassThrough) {
  const DeviceRecord& port = StartOnLab();
  const TargetRecord& tape = port.targets()[2];
  TraceRoutePath by_device;
  TraceRoutePath by_hba;
  ASSERT_EQ(CoreGetCTFabricTraceRoutePath(port, tape.wwpn(), by_device), 0);
  ASSERT_EQ(CTGetTraceRoutePath(Open(port).handle(), tape.wwpn(), by_hba), 0);
  for (const TraceRoutePath& path : {by_device, by_hba}) {
    ASSERT_THAT(path, SizeIs(2));
    EXPECT_EQ(path[0].switch_name, kSwitch1);
    EXPECT_EQ(path[0].egress_port_number, 0xFFU);
    EXPECT_THAT(path[1].domain, ElementsAre(0, 0, 0, 2));
    EXPECT_EQ(path[1].ingress_port_name[1], 0xFE);
    EXPECT_EQ(path[1].egress_port_number, tape.port_id()[1]);
  }

  const std::string rest = "000000000000000100020008" + HexText(port.wwpn()) + "00020008" +
                           HexText(tape.wwpn()) + "000[01]....436f7276616e65200{16}32000000";
  EXPECT_THAT(Requests("ZDSendCT")[0], testing::MatchesRegex("01000000fa01000004005807" + rest));
  EXPECT_THAT(Requests("HBA_SendCT")[0], testing::MatchesRegex("01000000fa010000040001d3" + rest));
}

TEST(TraceRoute, JudgesTheNumberOfHops) {
  const DeviceRecord& port = StartOnLab();
  const HbaAdapter adapter = Open(port);
  const Wwn target = port.targets().front().wwpn();
  const struct {
    uint32_t claimed;
    size_t by_device;
    size_t by_hba;
  } cases[] = {{0, 0, 0}, {1, 1, 0}, {50, 50, 50}, {51, 0, 0}, {UINT32_MAX, 0, 0}};
  for (const auto& [claimed, by_device, by_hba] : cases) {
    SCOPED_TRACE(claimed);
    ChangeMachine(R"({"fabric": {"hop_count": )" + std::to_string(claimed) + "}}");
    TraceRoutePath path(1);
    EXPECT_EQ(CoreGetCTFabricTraceRoutePath(port, target, path), by_device ? 0 : -1);
    EXPECT_THAT(path, SizeIs(by_device));
    EXPECT_EQ(CTGetTraceRoutePath(adapter.handle(), target, path), by_hba ? 0 : -1);
    EXPECT_THAT(path, SizeIs(by_hba));
  }
}

TEST(FabricPing, FailsOnAReject) {
  const DeviceRecord& port = StartOnLab();
  EXPECT_EQ(CoreSendCTPassThruFCPing(port, port.targets().front().wwpn()), 0);
  EXPECT_EQ(CoreSendCTPassThruFCPing(port, kStranger), -1);
  EXPECT_THAT(Requests("ZDSendCT")[1],
              testing::MatchesRegex("01000000fa01000004010f00000000000000000100020008" +
                                    HexText(kStranger) + "0000...."));
}

TEST(FabricPing, IsRepeatedWithItsTokenWhileTheFabricIsBusy) {
  const DeviceRecord& port = StartOnLab();
  const HbaAdapter adapter = Open(port);
  const struct {
    std::string fault;
    size_t requests;
    int result;
  } cases[] = {{"reject:05", 6, -1},
               {"reject:03 times=2", 3, 0},
               {"reject:f4", 1, -1},
               {"reject:09", 1, -1},
               {"status=1", 1, -1}};
  for (const auto& [fault, requests, result] : cases) {
    SCOPED_TRACE(fault);
    InjectFault("HBA_SendCT* " + fault);
    ForgetDeviceCalls();
    CtResponse accept;
    EXPECT_EQ(CTDoFCPing(adapter.handle(), port.targets().front().wwpn(), &accept), result);
    const std::vector<std::string> sent = Requests("HBA_SendCT");
    EXPECT_EQ(sent, std::vector(requests, sent[0]));
    EXPECT_EQ(HexText(accept.payload()), result == 0 ? sent[0].substr(64) : "");
  }
}

TEST(LinkServices, GoToTheSwitchAndDistrustItsLength) {
  const DeviceRecord& port = StartOnLab();
  Bytes response;
  ASSERT_EQ(CoreELSendRDP(port, response), 0);
  EXPECT_EQ(ByteView(response).Be32(0), response.size() - 4);
  const LcbRequest beacon = {
      .command = 1, .capability = 2, .status = 3, .frequency = 4, .duration = 0x0506};
  ASSERT_EQ(CoreELSendLCB(port, beacon, response), 0);
  EXPECT_THAT(
      Requests("ZDSendEls"),
      ElementsAre("0000000c000000030000000400" + HexText(port.port_id()), "0100000203040506"));
  EXPECT_THAT(DeviceCalls("ZDSendEls")[1], HasSubstr("command=0x81 type=3 to=fffffe0000000000"));

  ChangeMachine(R"({"fabric": {"els_length": 70000}})");
  CoreELSendRDP(port, response);
  EXPECT_THAT(response, SizeIs(508));
  CoreELSendLCB(port, beacon, response);
  EXPECT_THAT(response, SizeIs(8));

  const Bytes request = {0x10, 0, 0, 0, 1, 2, 3, 4, 5};
  Bytes echo(request.size());
  uint32_t size = 0;
  EXPECT_EQ(CoreSendElsEcho(port.handle, 0, {.id = kSwitch1}, request, echo, size), 0);
  EXPECT_EQ(echo.back(), 5);
  EXPECT_EQ(CoreGetElsEchoPath(port.handle, 0, {.id = kStranger}, request, echo, size),
            zdm::kDeviceNotFound);
}

}  // namespace
}  // namespace kavu::test
