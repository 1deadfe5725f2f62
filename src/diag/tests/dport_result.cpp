#include "diag/tests/dport_result.h"

#include "diag/tests/test_loop.h"
#include "diag/units.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/status.h"
#include "inventory/capabilities.h"
#include "inventory/record_list.h"
#include "report/adapter_header.h"
#include "xml/writer.h"

namespace kavu {
namespace {

// Mailbox 1 of a command that the firmware did not take; mailbox 2 then says why.
constexpr uint16_t kCommandError = 0x4005;
// Otherwise the low bits of mailbox 1 are the phase, and those of mailbox 2 a failure's reason.
constexpr uint16_t kLowBits = 0x0F;
constexpr uint16_t kPhaseFailed = 2;

struct VerdictRow {
  uint8_t code;
  const char* text;
  int result;
};
constexpr VerdictRow kVerdicts[] = {
    {kVerdictNotStarted, "Not Started", kDPortNotStarted},
    {kVerdictPassed, "Passed", kOk},
    {kVerdictSkipped, "Skipped", kDPortSkipped},
    {kVerdictFailed, "Failed", kDPortFailed},
    {kVerdictRunning, "Running", kDPortRunning},
    {kVerdictRemotePort, "Remote Port", kDPortRemotePort},
    {kVerdictStopped, "Stopped", kDPortStopped},
    {kDPortUnexpectedReject, "UN-REJ", kDPortUnexpectedReject},
    {kDPortUnexpectedPhase, "UN-PHASE", kDPortUnexpectedPhase},
    {kDPortRetriesExceeded, "Retry Excd", kDPortRetriesExceeded},
    {kDPortTimeout, "Timeout", kDPortTimeout},
    {kDPortFailed, "Failed", kDPortFailed},
    {kDPortNoDynamicMode, "Not SPTD", kDPortNoDynamicMode},
    {kDPortSwitchAbstains, "Not SPTD", kDPortSwitchAbstains},
    {kNoMemory, "Mem Error", kNoMemory},
};

struct CommandError {
  uint16_t mailbox2;
  const char* text;
};
constexpr CommandError kCommandErrors[] = {
    {0x07, "Firmware is not ready to execute request command"},
    {0x15, "Invalid request"},
    {0x3A, "Mailbox command IOCB not allowed for this command"},
    {0x47, "Incorrect state for this command"},
    {0x60, "SFP not supported WRAP capability"},
    {0x8061, "Command not support (HBA can't initiate the test)"},
};

struct Reason {
  const char* text;
  int result;
  bool switch_measured = true;
};
constexpr Reason kReasons[] = {
    {"Reserved", kDPortFailed},
    {"Unexpected reject code", kDPortUnexpectedReject},
    {"Unexpected Phase", kDPortUnexpectedPhase},
    {"Retry exceeded", kDPortRetriesExceeded},
    {"Test Timeout", kDPortTimeout},
    {"Dynamic mode not supported by attached switch", kDPortNoDynamicMode, false},
    {"Test stopped by user ", kDPortStopped},
};
constexpr Reason kUnknownReason = {"Unknown error", kDPortFailed, false};

const char* CommandErrorText(const DPortTestResult& result) {
  const auto* row =
      FindFirst(kCommandErrors, [&](auto& error) { return error.mailbox2 == result.mailbox2; });
  return row ? row->text : "D_Port diagnostics failed";
}

unsigned ReasonCode(const DPortTestResult& result) {
  return (result.mailbox1 & kLowBits) == kPhaseFailed ? result.mailbox2 & kLowBits : 0;
}

const Reason& ReasonOf(const DPortTestResult& result) {
  const unsigned code = ReasonCode(result);
  return code < std::size(kReasons) ? kReasons[code] : kUnknownReason;
}

int ResultOf(const DPortTestResult& result) {
  if (result.mailbox1 == kCommandError) return kDPortFailed;
  return result.overall == kVerdictPassed ? kOk : ReasonOf(result).result;
}

// Six decimals are shown, so it matters that the milliwatts are formed in single precision.
double Dbm(uint16_t raw) { return MilliwattsToDbm(raw * 0.1F * 0.001F); }
double AdapterDbm(uint16_t raw) { return raw == 0 ? 0 : Dbm(raw); }

// The light in one direction, in dBm.
struct Direction {
  double sent;
  double received;
  double loss = sent - received;
};

Direction Egress(const DPortTestResult& result) {
  return {AdapterDbm(result.adapter_power.transmit), Dbm(result.switch_power.receive)};
}

Direction Ingress(const DPortTestResult& result) {
  return {Dbm(result.switch_power.transmit), AdapterDbm(result.adapter_power.receive)};
}

// In dB: 7 for each kilometre.
double AllowableLoss(const DPortTestResult& result) {
  return result.distance_meters * 0.001 * 3.0 * 2.3333333333333335;
}

void PrintTable(const DPortTestResult& result) {
  constexpr char kHead[] = "%20s%20s%20s%20s";
  vumoPrint(kHead, "   HBA Port", "Electrical Loopback", "Optical Loopback", "Link Traffic");
  vumoPrint(kHead, "   --------", "-------------------", "----------------", "------------");
  vumoPrint("%8s%10s%02u%16s0x%02x%16s0x%02x%16s0x%02x", "Value ", " ", result.port_index, " ",
            result.electrical.type, " ", result.optical.type, " ", result.traffic.type);
  vumoPrint("%8s%8s0x%02x%16s0x%02x%16s0x%02x%16s0x%02x", "Status ", " ", result.overall, " ",
            result.electrical.result, " ", result.optical.result, " ", result.traffic.result);
  // In this order, since the last leaves its number in g_iDiagResult.
  const char* const texts[] = {
      GetDportTestResult(result.overall), GetDportTestResult(result.electrical.result),
      GetDportTestResult(result.optical.result), GetDportTestResult(result.traffic.result)};
  vumoPrint("%8s%12s%20s%20s%20s", "Result", texts[0], texts[1], texts[2], texts[3]);
  PrintBlankLine();
}

void PrintPower(const char* label, uint16_t raw) {
  vumoPrint("%s Power: 0x%x", label, raw);
  if (raw != 0) vumoPrint("%s Power: %lf dBm", label, Dbm(raw));
}

void PrintDirection(const char* label, const Direction& light) {
  vumoPrint("%s Power: Tx: %lf dBm, Rx: %lf dBm, Diff: %lf dBm", label, light.sent, light.received,
            light.loss);
}

// Of a failed test, at most the switch's measurements are believed.
void PrintPowerBudget(const DPortTestResult& result) {
  vumoPrint("\nRoundtrip Link Latency: %u ns", result.latency_ns);
  vumoPrint("Cable Link Distance: %u meters", result.distance_meters);
  Direction egress = Egress(result);
  Direction ingress = Ingress(result);
  if (result.overall == kVerdictPassed) {
    vumoPrint("Allowable Power Loss: %lf", AllowableLoss(result));
  } else {
    vumoPrint("Allowable Power Loss: 0");
    const bool measured = ReasonOf(result).switch_measured;
    egress = {0, measured ? egress.received : 0, 0};
    ingress = {measured ? ingress.sent : 0, 0, 0};
  }
  PrintDirection("Egress", egress);
  PrintDirection("Ingress", ingress);
}

void PrintResult(DeviceRecord& port, const DPortTestResult& result) {
  const bool has_power = CoreIsDriverWithDPortV2Support(port);
  vumoPrint("Start Time: %s", result.start_time.c_str());
  vumoPrint("End Time  : %s", result.end_time.c_str());
  PrintHBAHeader(port);
  if (result.mailbox1 == kCommandError) return vumoPrint("%s", CommandErrorText(result));

  PrintTable(result);
  if (has_power) {
    PrintPower("Tx", result.adapter_power.transmit);
    PrintPower("Rx", result.adapter_power.receive);
  }
  vumoPrint("--------");
  vumoPrint("Details:");
  vumoPrint("--------");
  vumoPrint("Mbx1: 0x%x", result.mailbox1);
  vumoPrint("Mbx2: 0x%x", result.mailbox2);
  if (result.overall != kVerdictPassed) {
    vumoPrint("Reason: %s (0x%x)", ReasonOf(result).text, ReasonCode(result));
  }
  if (has_power) PrintPowerBudget(result);
}

constexpr std::string_view kThreeTabs = "\t\t\t";
constexpr std::string_view kFourTabs = "\t\t\t\t";

// Consumers know these names, irregular as they are.
struct SubTestTags {
  const char* test;
  const char* type;
  const char* result;
  const char* status;
};
constexpr SubTestTags kElectricalTags = {
    "HBAElectricalLoopbackTest", "HBAElectricalLoopbackTestType", "HBAElectricalLoopbackTestResult",
    "HBAElectricalLoopbackTestStatus"};
constexpr SubTestTags kOpticalTags = {"OpticalLoopbackTest", "OpticalLoopbackTestType",
                                      "HBAOpticalLoopbackTestResult",
                                      "HBAOpticalLoopbackTestStatus"};
constexpr SubTestTags kTrafficTags = {"HBALinkTrafficTest", "HBALinkTrafficTestType",
                                      "HBALinkTrafficTestResult", "HBALinkTrafficTestResult"};
constexpr SubTestTags kOverallTags = {"HBAOverAllTest", nullptr, "HBAOveralTestResult",
                                      "HBAOveralTestStatus"};

void EmitSubTest(const SubTestTags& tags, const DPortSubTest& test) {
  const xml::Tag tag(tags.test, kThreeTabs);
  if (tags.type) xml::Leaf(kFourTabs, tags.type, Format("0x%X", test.type));
  xml::Leaf(kFourTabs, tags.result, Format("0x%X", test.result));
  xml::Leaf(kFourTabs, tags.status, GetDportTestResult(test.result));
}

void EmitDirection(const char* name, const Direction& light) {
  const xml::Tag tag(name, kFourTabs);
  xml::Line("\t\t\t\t\t<Tx>%lf</Tx>", light.sent);
  xml::Line("\t\t\t\t\t<Rx>%lf</Rx>", light.received);
  xml::Line("\t\t\t\t\t<Diff>%lf</Diff>", light.loss);
}

void EmitPower(const DPortTestResult& result) {
  const xml::Tag tag("Power", kThreeTabs);
  xml::Line("\t\t\t\t<TxPower>0x%x</TxPower>", result.adapter_power.transmit);
  xml::Line("\t\t\t\t<RxPower>0x%x</RxPower>", result.adapter_power.receive);
  xml::Line("\t\t\t\t<AllowablePowerLoss>%lf</AllowablePowerLoss>", AllowableLoss(result));
  EmitDirection("EgressPower", Egress(result));
  EmitDirection("IngressPower", Ingress(result));
}

}  // namespace

const char* GetDportTestResult(uint8_t code) {
  const auto* row = FindFirst(kVerdicts, [&](auto& verdict) { return verdict.code == code; });
  g_iDiagResult = row ? row->result : kDPortNotStarted;
  return row ? row->text : "Unknown";
}

int XML_EmitDiagnosticsDPortTestResult(const DeviceRecord& port, const DPortTestResult& result,
                                       xml::Framing framing) {
  xml::PortDocument document(&port, framing);
  const xml::Tag diagnostics("Diagnostics", xml::kTab);
  if (result.mailbox1 == kCommandError) {
    document.Fail(CommandErrorText(result));
    return kDPortFailed;
  }
  const xml::Tag test("DiagnosticsPortTest", xml::kTwoTabs);
  xml::Line("\t\t\t<PhyPort>%u</PhyPort>", result.port_index);
  EmitSubTest(kElectricalTags, result.electrical);
  EmitSubTest(kOpticalTags, result.optical);
  EmitSubTest(kTrafficTags, result.traffic);
  EmitSubTest(kOverallTags, {.result = result.overall});
  if (CoreIsDriverWithDPortV2Support(port)) EmitPower(result);
  const xml::Tag details("Details", kThreeTabs);
  xml::Line("\t\t\t\t<Mbx1>0x%x</Mbx1>", result.mailbox1);
  xml::Line("\t\t\t\t<Mbx2>0x%x</Mbx2>", result.mailbox2);
  return kOk;
}

int DisplayAdapterDPortDiagnosticResult(DeviceRecord& port, const DPortTestResult& result) {
  if (output.bXmlOutPut) {
    XML_EmitDiagnosticsDPortTestResult(port, result);
  } else {
    PrintResult(port, result);
  }
  return ResultOf(result);
}

}  // namespace kavu
