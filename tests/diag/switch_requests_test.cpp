// The D-Port test, RDP and the link cable beacon.
#include "diag/checks.h"
#include "diag/tests/rdp.h"
#include "frame/numbers.h"

namespace kavu::test {
namespace {

// The lab with D-Port mode on, and further keys of the machine.
void UseDPortLab(const std::string& keys) {
  // The keys follow a comma inside the object, so the caller must pass at least one member and no
  // comma before it.
  UseMachine(R"({"base": "lab", "nvram": {"132": 1}, )" + keys + "}");
}

TEST(DPort, APassShowsThePowerBudget) {
  // 1 mW is 0 dBm, and half of it -3.0103 dBm.
  UseDPortLab(R"("dport": {"distance": 1000, "tx_power": 5000, "switch_rx_power": 2500,
                           "switch_tx_power": 5000, "rx_power": 0})");
  // Powers count in tenths of a microwatt: 5000 is 0.5 mW or -3.0103 dBm, and 2500 is 0.25 mW or
  // -6.0206 dBm. Egress loss is what the port sends less what the switch receives, -3.0103 +
  // 6.0206 = 3.0103 dBm. A reading of 0 has no logarithm and is shown as 0 dBm, which makes the
  // ingress difference negative.
  ExpectRun("-dport 0 --show", 0,
            {" Value           01                0x01                0x02                0x05\n"
             " Status         0x01                0x01                0x01                0x01\n"
             "  Result      Passed              Passed              Passed              Passed\n\n"
             "Tx Power: 0x1388\nTx Power: -3.010300 dBm\nRx Power: 0x0\n--------\n",
             "Cable Link Distance: 1000 meters\nAllowable Power Loss: 7.000000\n"
             "Egress Power: Tx: -3.010300 dBm, Rx: -6.020600 dBm, Diff: 3.010300 dBm\n"
             "Ingress Power: Tx: -3.010300 dBm, Rx: 0.000000 dBm, Diff: -3.010300 dBm\n"});
  ExpectRun("-dport 0 --show -x", 0,
            {"\t\t\t\t<HBAOveralTestStatus>Passed</HBAOveralTestStatus>\n",
             "\t\t\t\t<AllowablePowerLoss>7.000000</AllowablePowerLoss>\n"});
}

TEST(DPort, BothFormsOfTheReportGiveTheReason) {
  // The reason printed for mailbox2 0x13 is 0x3, so its upper digit is not part of the reason. The
  // same test result of 3 leads to 58, 78 or 71, depending on the mailboxes.
  const struct {
    std::string dport;
    int result;
    const char* text;
  } cases[] = {
      {R"("result": 3, "mailbox2": "0x13")", 58, "Reason: Retry exceeded (0x3)\n"},
      {R"("result": 6, "mailbox2": 6)", 77, "Reason: Test stopped by user  (0x6)\n"},
      {R"("result": 3, "mailbox2": 5)", 78, "Egress Power: Tx: 0.000000 dBm, Rx: 0.000000 dBm"},
      {R"("result": 3, "mailbox1": 1, "mailbox2": 4)", 71, "Reason: Reserved (0x0)\n"},
      {R"("mailbox1": "0x4005", "mailbox2": 96)", 71, "SFP not supported WRAP capability\n"},
  };
  for (const auto& [dport, result, text] : cases) {
    UseDPortLab("\"dport\": {" + dport + "}");
    ExpectRun("-dport 0 --show", result, {text});
    // The closing tag shows that the XML report is finished even though the test failed, and the
    // result must match that of the text form.
    ExpectRun("-dport 0 --show -x", result, {"\t</Diagnostics>\n"});
  }
}

TEST(DPort, AnOlderDriverUsesTheFirstFormAndTheSwitchIsAwaited) {
  // With both attribute words zero the driver does not announce the newer form, so the report has
  // mailbox values but no power figures.
  UseDPortLab(R"("driver": {"attributes": 0, "attributes2": 0})");
  // Nine refusals with this status are waited out and the tenth call succeeds.
  InjectFault("ZDRunDportDiagEx times=9 status=0x20000067");
  EXPECT_FALSE(ExpectRun("-dport 0 --show", 0, {"Mbx2: 0x0\n"}).Says("Power"));
  InjectFault("ZDRunDportDiagEx status=0x20000067");
  ExpectRun("-dport 0 --show", 71, {"  Result      Failed         Not Started"});
  // When the status never changes, the command gives up after ten calls and reports the test as
  // not started. Ten is thus the limit, and the run above succeeded on its last try.
  EXPECT_EQ(DeviceCalls("ZDRunDportDiagEx ").size(), 10U);
  InjectFault("ZDRunDportDiagEx status=0x20000073");
  ExpectRun("-dport 0 --show", 71, {"Not SPTD"});
}

TEST(DPort, UnfitPortsAreRefused) {
  const struct {
    const char* keys;
    int result;
    const char* text;
  } cases[] = {
      {R"("link": {"speed": 8})", 75, "Minimum link speed must be 16Gbps!"},
      {R"("link": {"state2": 1})", 98, "No valid SFP module detected!"},
      {R"("online": false, "link": {"state1": 2})", 72, "Selected port is in Diagnostics mode."},
      {R"("running": {"firmware": "7.00.00"})", 18, "Unsupported firmware on HBA 0 ("},
      {R"("cards": {"0": {"ssdid": "0x0234"}})", 49, "Port Diagnostics test is unsupported with"},
  };
  for (const auto& [keys, result, text] : cases) {
    UseDPortLab(keys);
    ExpectRun("-dport 0 --show", result, {text});
    // The prefix matches both forms of the call, so this shows that an unfit port is turned away
    // before a test is started on it.
    EXPECT_TRUE(DeviceCalls("ZDRunDport").empty());
  }
  ExpectRun("-dport 3 --show", 7);
}

TEST(DPort, APortThatBootsFromTheSanNeedsForce) {
  UseMachine(R"({"base": "lab", "nvram": {"132": 1, "58": 0, "72": 80}})");
  // The refusal depends on the boot settings in the NVRAM given above; --force overrides it on the
  // same machine without changing them.
  ExpectRun("-dport 0 --show", 72, {"has BFS configuration!"});
  ExpectRun("-dport 0 --show --force", 0);
}

TEST(DPort, RunsOnceItIsEnabled) {
  ExpectRun("-dport 2 --show", 70, {"Diagnostic Port test is currently disable with HBA 2 ("});
  // The setting must outlast the command that made it, because the test is started by a separate
  // command line.
  RunHost("-dport 2 --enable");
  ExpectRun("-dport 2 --show", 0);
}

// The raw values can be worked out by hand. Temperature is signed and in 1/256 degree: 0x2300 is
// 8960 / 256 = 35, and 0xfb00 is -1280 / 256 = -5. Voltage is in 100 microvolts, so 0x80E8 = 33000
// gives 3.30 V. Bias is in 2 microamperes, so 0x0DAC = 3500 gives 7 mA. Power is in 0.1 microwatt,
// so 0x1770 = 6000 gives 0.6 mW.
TEST(Rdp, TheSwitchsReplyIsDecoded) {
  ExpectRun(
      "-rdp 0 --info", 0,
      {"Descriptor Len: 4 Bytes\nDescriptor Value: 0x18000000\n\n",
       "Temperature: 0x2300 35 (C)\nVcc: 0x80E8 3.30 V\nTx Bias: 0x0DAC  7.0000 mA\n"
       "Tx Power: 0x1770 0.6000 mW\nRx Power: 0x1388 0.5000 mW\nSFP Flag: 0x0051\n"
       "\tPort Tx Type: Short Wave Laser\n\tConnector Type: SFP+\n\tOptical Port: On\n"
       "\tSFP Diagnostics Parameters not valid: Off\n\tConnector Type: SFP+\n"
       "\tFEC Active: Off\n",
       "Port Speed Capabilities: 32 16 8 Gbps\nPort Operating Speed: 32 Gbps\n",
       "Invalid CRC Count: 0\nPN Port Physical Type: 0x40000000\n\tThe sending VN_Port uses an",
       "Node WWN: 10:00:00:05:1e:00:00:01\n", "Nominal FC Port RTT: 150 ns\n",
       "Temperature Low Alarm: 0xfb00\nTemperature Low Alarm: -5.00\n",
       "Rx Power High Warning: 1.6000\nRx Power Low Warning: 0xc8\nRx Power Low Warning: 0.02\n",
       "Vendor Name: LUMENAR         \n"});
  InjectFault("ZDSendElsPassThru");
  ExpectRun("-rdp 0 --info -x", 104, {"Unable to send RDP request from HBA 0 ("});
  ExpectRun("-rdp 0 --info more", 136);
}

TEST(Rdp, LengthsThatLieReadNothingBeyondTheReply) {
  // The last descriptor claims a length of ffffffff but brings only seven bytes of text. A parser
  // that trusted this length would read far past the end.
  const Bytes reply = *FillDataPattern(
      "ffffffff"
      "0001000400000004deadbeef"                  // unknown
      "000100070000000c000a00010002000310000001"  // an element with a stray flag
      "00010008ffffffff434953434f2573");          // "CISCO%s", cut short
  bool cisco = false;
  // Tries each length short of the whole reply. Each cut is a copy of exactly that size, so a read
  // beyond it leaves the buffer, where a memory checker can notice it. None of these cuts may
  // report a Cisco switch.
  for (size_t size = 0; size < reply.size(); ++size) {
    const Bytes cut(reply.begin(), reply.begin() + size);
    Capture([&] { return ParseRDPDataBuffer(cut, cisco), 0; });
  }
  EXPECT_FALSE(cisco);

  Bytes whole = reply;
  // The added space completes the text to "CISCO%s ", and with it the vendor is recognised further
  // down.
  whole.push_back(' ');
  WriteBytes("reply", whole);
  const Outcome shown = Capture([] { return DisplayRDPInfoFromFile("reply"); });
  // The limits come from the words 000a, 0001 and 0002 of the element. As a temperature the first
  // is 10 / 256, printed as 0.04. The unexpected flag bits do not stop the decoding; they appear
  // in the label as 0x10000001.
  EXPECT_TRUE(
      shown.Says("High Alarm: 0.04\n"
                 "Optical Element Function Flag [0x10000001] High Alarm: 0x0a\n"
                 "Optical Element Function Flag [0x10000001] Low Alarm: 0x01\n"
                 "Optical Element Function Flag [0x10000001] High Warning: 0x2\n"))
      << shown;
  // The percent sign must come out unchanged, which shows that text from the switch is printed as
  // data and not used as a format.
  EXPECT_TRUE(shown.Says("Vendor Name: CISCO%s \nPart Number: \n")) << shown;
  Capture([&] { return ParseRDPDataBuffer(whole, cisco), 0; });
  EXPECT_TRUE(cisco);
  EXPECT_EQ(DisplayRDPInfoFromFile("missing"), -1);
}

TEST(CableBeacon, TheSwitchsAnswerIsReported) {
  // Without further options the beacon runs in normal mode with 6 blinks per 10 seconds, for 20
  // seconds.
  ExpectRun("-lcb 0 -BC on", 0,
            {"Switch port beacon (Normal) is enabled (6 blinks/10 secs for 20 secs).\n"});
  ExpectRun("-lcb 0 --FlashMode 3 -fq 60 --duration 120", 0,
            {"(Critical) is enabled (60 blinks/10 secs for 120 secs)."});
  // The request ends in the three options: 03 is the flash mode, 3c is 60 blinks and 0078 is 120
  // seconds. It must be sent exactly once.
  EXPECT_EQ(CallsWith("ZDSendElsPassThru", "request=01000003033c0078"), 1U);
  ExpectRun("-lcb 0 -BC OFF", 0, {"Switch port beacon is disabled.\n"});
  ExpectRun("-lcb 0 -BC 2 -x", 0, {"<Status> 0 </Status>"});

  // The fabric now gives an answer that the command counts as a refusal, and the changed ssdid
  // makes HBA 3 a mezzanine one, which is turned down with 7.
  UseMachine(R"({"base": "lab", "fabric": {"lcb": "07"}, "cards": {"2": {"ssdid": "0x0165"}}})");
  ExpectRun("-lcb 0 -BC on", 105, {"Failed to enable/disable switch port beacon from HBA 0 ("});
  ExpectRun("-lcb 3 -BC on", 7, {"This feature is not available with mezzanine HBA 3 ("});
  // A request that fails is said as a refused one is.
  InjectFault("ZDSendElsPassThru");
  ExpectRun("-lcb 0 -BC on", 105, {"Failed to enable/disable switch port beacon from HBA 0 ("});
  ExpectRun("-lcb 0 -BC on -x", 105,
            {"<ErrorMsg> Failed to enable/disable switch port beacon from HBA 0 ("});
}

}  // namespace
}  // namespace kavu::test
