#include "diag/tests/echo.h"

#include <algorithm>

#include "adapter/fabric/els.h"
#include "adapter/fabric/names.h"
#include "diag/diag_status.h"
#include "diag/tests/echo_destinations.h"
#include "diag/tests/settings_report.h"
#include "diag/tests/test_loop.h"
#include "frame/console.h"
#include "frame/processor_clock.h"
#include "inventory/records.h"
#include "inventory/targets.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr uint32_t kCrcSize = 4;

zdm::PortAddress AddressOf(const DeviceRecord& port, const Wwn& destination) {
  if (CoreGetDestinationAddressType(port, destination) == kDestinationFabricController) {
    return zdm::kSwitchItself;
  }
  return {.id = destination};
}

ElsEchoPingResult Exchange(const DeviceRecord& port, const DiagTable& table, uint32_t sequence) {
  Bytes request(std::min(table.data_size, kMaxEchoFrameSize));
  Repeat(table.pattern, request);
  ByteWriter(request).Put(0, kEchoCommandWord);
  Bytes response(request.size());
  uint32_t response_size = response.size();

  const zdm::PortAddress address = AddressOf(port, table.destination);
  const long start = ProcessorMilliseconds();
  const zdm::Status status =
      CoreSendElsEcho(port.handle, 0, address, request, response, response_size);
  ElsEchoPingResult result = {.sequence = sequence,
                              .frames_sent = 1,
                              .frames_received = status == zdm::kOk,
                              .destination = table.destination,
                              .text = "Success",
                              .pattern = table.pattern,
                              .response_length = response_size + kCrcSize,
                              .milliseconds = static_cast<float>(ProcessorMilliseconds() - start)};
  if (status != zdm::kOk) {
    result.status = kEchoNotSent;
    result.text = "Failed";
    g_bDiagErr = true;
  } else if (response_size != request.size()) {
    result.status = kEchoWrongLength;
    result.text = "Error ";
  }
  return result;
}

// Nothing when the list leaves the destination to a fabric that does not name one, or names a
// port ID that no target of the port has: such an entry must not send its echoes to the switch.
std::optional<Wwn> ChooseDestination(const DeviceRecord& port) {
  auto& destinations = GetDiagnosticsElsEchoPingList();
  Wwn unlisted{};
  Wwn& name = destinations.empty() ? unlisted : destinations.front().port_name;
  if (name == Wwn{} && !destinations.empty() && destinations.front().port_id != PortId{}) {
    const TargetRecord* target = FindTargetInTargetListByPortID(port, destinations.front().port_id);
    if (!target) return std::nullopt;
    name = target->wwpn();
  }
  if (name == Wwn{}) CoreGetAttachedSwitchFabricWWN(port, name);
  if (name == Wwn{} && !destinations.empty()) return std::nullopt;
  return name;
}

void RunPass(const DeviceRecord& port, DiagTable& table) {
  const std::vector<ElsEchoPingResult> results = DiagnosticsElsEchoPingTest(port, table);
  if (results.empty()) {
    RefuseTest(
        Failure(kTestParameterError, "Unable to start Echo ELS command (Invalid parameters)!"));
    g_DiagState = DiagState::kStopRequested;
    return;
  }
  if (!output.bXmlOutPut) PrintDiagnosticsElsEchoPingTestResult(results);
  for (const ElsEchoPingResult& result : results) g_iDiagTotalErrors += result.status != kOk;
  JudgeRun(kTestFailed);
  KeepFailingPattern(table);
}

}  // namespace

std::vector<ElsEchoPingResult> DiagnosticsElsEchoPingTest(const DeviceRecord& port,
                                                          DiagTable& table) {
  const uint32_t exchanges = std::max(table.data_size / kMaxEchoFrameSize, 1U);
  std::vector<ElsEchoPingResult> results;
  for (uint32_t sequence = 1; sequence <= exchanges && !IsStopRequested(); ++sequence) {
    ChoosePattern(table);
    results.push_back(Exchange(port, table, sequence));
  }
  return results;
}

void PrintDiagnosticsElsEchoPingTestResult(std::span<const ElsEchoPingResult> results) {
  constexpr char kRule[] =
      "----------------------- ------ ------ -------- -------- --------- -------";
  if (results.empty()) return;
  vumoPrint(kRule);
  vumoPrint("Destination             Ping   Frame  Frame    Response Response  Echo ");
  vumoPrint("WWN                     Seq.   Sent   Received Length   Time      Status");
  vumoPrint(kRule);
  for (const ElsEchoPingResult& result : results) {
    vumoDiagnosticsPrint("%s %6u %6u %8u %8u %6.2f ms %s\n", ColonHex(result.destination).c_str(),
                         result.sequence, result.frames_sent, result.frames_received,
                         result.response_length, result.milliseconds, Trim(result.text).c_str());
    Trace("Payload pattern: %s", ColonHex(result.pattern).c_str());
  }
}

int StartAdapterDiagnosticsEchoPingTest(DeviceRecord& port) {
  const TestRun run;
  if (port.DeviceStatus != 0) {
    return RefuseTest(Failure(kEchoLinkDown, "Unable to execute command (Link down)!"));
  }
  const auto destination = ChooseDestination(port);
  if (!destination) {
    return RefuseTest(Failure(kNoDestination,
                              "Unable to start fc ping (Echo els) command (No destination WWPN)!"));
  }
  DiagTable table = UpdateElsEchoTestParameters(&port);
  table.destination = *destination;
  if (!output.bXmlOutPut) PrintDiagnosticsDataParams(&port, table, kModeElsEcho);

  const PassPlan plan = {.passes = table.count, .pause_seconds = table.increment};
  Trace("%s", RunPasses(table, plan, [&] { RunPass(port, table); }).c_str());
  if (!output.bXmlOutPut) PrintBlankLine();
  return g_iDiagResult;
}

int RunEchoPingTest(DeviceRecord& port) {
  const int result = StartAdapterDiagnosticsEchoPingTest(port);
  FreeDiagnosticsElsEchoPingList();
  return result;
}

int CreateEchoElsPingThreadTest(DeviceRecord& port) {
  RunTestOnWorkerThread(__func__, StartAdapterDiagnosticsEchoPingTest, port);
  return DiagStateCode();
}

}  // namespace kavu
