// The beacon, SmartSAN and the FC event trace.
#include "frame/paths.h"
#include "info/reports.h"
#include "kavu/kavu.h"
#include "zdm/beacon.h"

namespace kavu::test {
namespace {

// The port name as messages print it; it has to stay equal to the bare digits that UsePort gives
// the port.
constexpr char kName[] = "21:00:00:0e:1e:00:00:aa";

// The members come first and a comma follows them, so they must not be empty. The model is fixed
// to "M" because several expected messages quote it.
void UsePort(const std::string& members) {
  UseCard(members + R"(, "model": "M", "ports": [{"wwpn": "2100000e1e0000aa"}])");
}

// "view" and "info" only read, while a bare "-a 0" flips the state, which outlives the command.
TEST(Beacon, TogglesAndIsSeenByTheNextCommand) {
  UsePort(R"("device": "0x2532")");
  const std::string line = Format("HBA 0 (WWPN %s) Beacon: ", kName);
  EXPECT_EQ(RunHost("-a 0 view").out, line + "OFF\n");
  EXPECT_EQ(RunHost("-a 0").out, line + "ON\n");
  EXPECT_EQ(RunHost("-a 0 info").out, line + "ON\n");
  // This run flips the beacon too, from on to off, which the next line confirms.
  EXPECT_EQ(XPath(RunHost("-a 0 -x").out, "count(//ErrorMsg)"), "0");
  EXPECT_EQ(RunHost("-a 0 view").out, line + "OFF\n");

  InjectFault("ZDUpdateBeaconControl");
  // ExpectFailure runs the command twice, as text and as XML. Both messages can say "on" only
  // because the failed first attempt left the beacon off.
  ExpectFailure("-a 0", 242,
                Format("Unable to turn the adapter port beaconning on (HBA 0 - WWPN %s)! The "
                       "previous settings remain in force.",
                       kName));
}

// A toggle that the adapter refused is read back: the words say whether the beacon changed.
TEST(Beacon, ARefusalSaysWhatTheAdapterThenHolds) {
  UsePort(R"("device": "0x2532")");
  const std::string failed =
      Format("Unable to turn the adapter port beaconning on (HBA 0 - WWPN %s)! ", kName);
  // Calls made earlier would inflate the count of reads taken below.
  ForgetDeviceCalls();
  RunHost("-a 0 view");
  // The toggle reads the state before it changes it, as "view" does. Letting that many reads
  // succeed and failing from the next one hits just the read-back: with one read by "view", the
  // fault starts at the second.
  const size_t reads = DeviceCalls("ZDGetBeaconControl").size();
  const Outcome unread = RunHostFaulted(
      "-a 0", Format("ZDUpdateBeaconControl status=0x20000070 after; ZDGetBeaconControl from=%zu",
                     reads + 1));
  EXPECT_EQ(unread.result, 242);
  EXPECT_TRUE(
      unread.HasLine(failed + "Which settings are in force could not be read from the adapter."))
      << unread;
  // The refused update had taken effect all the same, so the beacon is on. Without this toggle the
  // next run would try to turn it off and its message would not match.
  ASSERT_EQ(RunHost("-a 0").result, 0);  // back off
  const Outcome run = RunHostFaulted("-a 0", "ZDUpdateBeaconControl status=0x20000070 after");
  EXPECT_EQ(run.result, 242);
  EXPECT_TRUE(run.HasLine(failed +
                          "The adapter holds the new settings nonetheless, and they are in force."))
      << run;
  EXPECT_EQ(RunHost("-a 0 view").out, Format("HBA 0 (WWPN %s) Beacon: ON\n", kName));
}

TEST(Beacon, APortWithoutOneIsNotAsked) {
  UsePort(R"("device": "0x8001")");
  ExpectFailure("-a 0", 243,
                Format("Port beaconing is not supported with current HBA 0 WWPN %s!", kName));
  // The refusal must come before the device is asked to change anything.
  EXPECT_TRUE(DeviceCalls("ZDUpdateBeaconControl").empty());
}

TEST(Beacon, TheHostsRequestGoesByTheLiveState) {
  KAVU_Initialize(kDefaultInstallationDir);
  const AdapterEntry* entry = KAVU_GetAdapterList()->First;
  // The request is made in the platform's own beacon value, so 1 and 0 are converted first.
  const uint32_t on = KAVU_GetOSBeaconDefine(1);
  EXPECT_EQ(KAVU_UpdateAdapterBeacon(entry, on), 0);
  // Asking for a state that already holds succeeds without a device call, hence the single update
  // counted below.
  EXPECT_EQ(KAVU_UpdateAdapterBeacon(entry, on), 0);
  EXPECT_EQ(DeviceCalls("ZDUpdateBeaconControl").size(), 1u);
  uint32_t state = 0;
  EXPECT_EQ(KAVU_GetAdapterBeaconStatus(entry, &state), 0);
  EXPECT_EQ(state, zdm::kBeaconOn);

  InjectFault("ZDGetBeaconControl");
  EXPECT_EQ(KAVU_UpdateAdapterBeacon(entry, KAVU_GetOSBeaconDefine(0)), 243);
  EXPECT_EQ(KAVU_GetAdapterBeaconStatus(nullptr, &state), 8);
  // A failed query overwrites the caller's variable, which held the "on" value until now, so a
  // stale state cannot be mistaken for an answer.
  EXPECT_EQ(state, 0x20000075u);
}

TEST(SmartSan, AChangeHoldsForTheHostAndAsksForAReboot) {
  EXPECT_EQ(RunHost("-ss all --info").out, "SmartSAN is disabled\n");
  const Outcome enabled = RunHost("-ss 0 --enable -x");
  // The process result 201 asks for the reboot, while the XML reports success as Status 0 with a
  // separate Reboot element.
  EXPECT_EQ(enabled.result, 201);
  EXPECT_TRUE(enabled.Says("    <Status> 0 </Status>\n    <Reboot> 1 </Reboot>\n")) << enabled;
  // Enabled through port 0 and read through port 3: the setting is not kept per port.
  EXPECT_EQ(XPath(RunHost("-ss 3 --info -x").out, "//HBA/SmartSANInfo/SmartSAN"), "Enabled");

  // Nothing changes the second time, so no reboot is asked for and the result is 0.
  const Outcome again = RunHost("-ss all --enable");
  EXPECT_EQ(again.result, 0);
  EXPECT_EQ(again.out, "SmartSAN is currently enabled\n");
  EXPECT_EQ(RunHost("-ss all /disable").out,
            "SmartSAN has been disabled, please reboot the system\n");
}

// The setting is the driver's, for all ports: over all of them a port that could not be opened is
// named after the state and fails the run, which then changes nothing.
TEST(SmartSan, OfAllPortsNamesAPortThatCouldNotBeOpened) {
  constexpr char kNamed[] = "Unable to query adapter information (HBA 1)!";
  InjectFault("ZDOpenDevice port=1 status=0x20000070");
  const Outcome info = RunHost("-ss all --info");
  const Outcome info_xml = RunHost("-ss all --info -x");
  const Outcome change = RunHost("-ss all --enable");
  const Outcome change_xml = RunHost("-ss all --enable -x");
  // The fault is lifted so that the last check can read the real state and show that the refused
  // change did nothing.
  InjectFault("");
  EXPECT_EQ(info.result, 9) << info;
  EXPECT_EQ(info.out, std::string("SmartSAN is disabled\n") + kNamed + "\n");
  EXPECT_EQ(change.result, 9) << change;
  EXPECT_EQ(change.out, std::string(kNamed) + "\n");
  for (const Outcome& xml : {info_xml, change_xml}) {
    EXPECT_EQ(xml.result, 9) << xml;
    // The state and the error share one document, which must still carry a single Status.
    EXPECT_EQ(XPath(xml.out, "count(//Status)"), "1") << xml;
    EXPECT_EQ(XPath(xml.out, "string(/Corvane/ErrorMsg)"), std::string(" ") + kNamed + " ") << xml;
  }
  EXPECT_EQ(XPath(info_xml.out, "string(//SmartSANInfo/SmartSAN)"), "Disabled");
  EXPECT_EQ(RunHost("-ss all --info").out, "SmartSAN is disabled\n");
}

// With the value 2, a query of one port says enabled and a query of all ports says disabled.
TEST(SmartSan, AnOddStateIsNeitherOnNorOff) {
  UseMachine(R"({"base": "lab", "smart_san": 2})");
  EXPECT_EQ(RunHost("-ss 0 --info").out, "SmartSAN is enabled\n");
  EXPECT_EQ(RunHost("-ss all --info").out, "SmartSAN is disabled\n");
  // Both driver calls are made to fail, so the two messages prove that each command went to the
  // driver instead of taking the state as already set.
  InjectFault("ZDEnableSmartSANFC; ZDDisableSmartSANFC");
  ExpectFailure("-ss 0 --enable", 921, "Failed to enable SmartSAN driver parameter!");
  ExpectFailure("-ss 0 --disable", 922, "Failed to disable SmartSAN driver parameter!");
  InjectFault("ZDGetSmartSANStatusFC");
  ExpectFailure("-ss 0 --info", 920, "Failed to query SmartSAN driver parameter setting!");
}

TEST(SmartSan, IsRefusedOnConvergedChips) {
  UsePort(R"("device": "0x8031")");
  ExpectFailure("-ss 0 --enable", 923, "Smartsan is not supported with HBA 0 (M)!");
  // Over all ports the message names no port, but the result is the same 923.
  ExpectFailure("-ss all --info", 923, "No compatible FC HBA(s) found in current system !");
}

TEST(FceTrace, SavesNoMoreThanTheBufferHolds) {
  UsePort(R"("device": "0x2532", "fce_trace_length": 3)");
  EXPECT_EQ(RunHost("-trace 0 out.bin").out,
            "FCE trace of HBA instance 0 (M) has been saved successfully as out.bin\n");
  // A length of 3 saves three bytes, not the whole buffer.
  EXPECT_EQ(ReadBytes("out.bin"), (Bytes{0, 1, 2}));
  // The claimed length, 0x50000 (327680), exceeds the buffer, so the file must end at 0x40000
  // (262144) bytes.
  ChangeMachine(R"({"cards": {"0": {"fce_trace_length": "0x50000"}}})");
  EXPECT_EQ(RunHost("-fcetrace 0 out.bin").result, 0);
  EXPECT_EQ(ReadBytes("out.bin").size(), 0x40000u);
}

TEST(FceTrace, NeverClaimsWhatItDidNotSave) {
  UsePort(R"("device": "0x2532")");
  // The trailing blank belongs to the message, which ExpectFailure compares exactly.
  const char* const no_trace = "Unable to get FCE trace of HBA instance 0 (M) ";
  ExpectFailure("-trace 0 missing/out", 1, "Unable to open file 'missing/out' for writing!");
  // A device is no file to save into.
  ExpectFailure("-trace 0 /dev/full", 1, "Unable to open file '/dev/full' for writing!");
  ChangeMachine(R"({"fce_trace_length": 0})");
  // An empty trace gives 3 and a failed read 202 under the same message, so only the result tells
  // them apart.
  ExpectFailure("-trace 0 out", 3, no_trace);
  InjectFault("ZDGetTraceBuffer");
  ExpectFailure("-trace 0 out", 202, no_trace);
}

TEST(PortCommands, RefuseBadLines) {
  // In the last row the refusal quotes "file", the word before the surplus one.
  const std::pair<const char*, const char*> cases[] = {
      {"-a", "Unsupported command line option!"},
      {"-a all", "Please specify the HBA instance or WWPN number!"},
      {"-a 0 on", "Unsupported command line option 'on'!"},
      {"-ss 0", "Option requires additional input(s)!"},
      {"-ss 0 --info more", "Unsupported command line option!"},
      {"-trace 0 file more", "Unsupported command line option 'file'!"},
  };
  for (const auto& [line, refusal] : cases) {
    const Outcome refused = RunHost(line);
    EXPECT_EQ(refused.result, 134) << line;
    // Looks for the refusal as one line of the output, so other lines may stand around it.
    EXPECT_TRUE(refused.HasLine(refusal)) << refused;
  }
}

}  // namespace
}  // namespace kavu::test
