#include "diag/tests/pings.h"

#include "adapter/fabric/hba_adapter.h"
#include "adapter/fabric/names.h"
#include "adapter/fabric/routes.h"
#include "diag/tests/target_pass.h"
#include "diag/tests/test_loop.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/processor_clock.h"
#include "inventory/probe/scsi_commands.h"
#include "inventory/targets.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr uint8_t kInquiryLength = 74;

zdm::Status SendInquiry(const DeviceRecord& port, const TargetRecord& target) {
  std::array<uint8_t, kInquiryLength> data{};
  const ScsiOutcome outcome =
      SendToTarget(port, target, {kInquiry, 0, 0, 0, kInquiryLength}, {}, data);
  outcome.TraceSense("DiagnosticsFCPingTest");
  return outcome.status;
}

struct Burst {
  int status;  // of the last attempt
  long milliseconds;
};

// Makes `count` attempts, unless a stop is requested. Without any, the status is `untried`.
template <typename Attempt>
Burst SendBurst(uint32_t count, bool stop_on_error, int untried, Attempt attempt) {
  const long start = ProcessorMilliseconds();
  int status = untried;
  for (uint32_t done = 0; done < count && !IsStopRequested(); ++done) {
    status = attempt();
    if (status != kOk && stop_on_error) break;
  }
  return {status, ProcessorMilliseconds() - start};
}

std::string RepliesText(uint32_t count, const Burst& burst) {
  return Format("%d replies in %ld ms", count, burst.milliseconds);
}

void LogCounters(const char* label, const DiagTestResult& result) {
  const LinkErrors& errors = result.errors;
  CoreTrace(
      "DiagnosticsFCPingTest: %s %s (%s):\nLinkFailure=%d SyncLoss=%d SignalLoss=%d InvalidCRC=%d",
      label, ColonHex(result.port_name).c_str(), ColonHex(result.port_id).c_str(),
      errors.link_failures, errors.sync_losses, errors.signal_losses, errors.invalid_crcs);
}

// Unlike the other tests it shows the counts before the burst, and errors do not fail it.
void PingByInquiry(TargetVisit& visit) {
  if (!visit.ReadCountersBefore()) return;
  DiagTestResult& result = visit.result;
  const Burst burst =
      SendBurst(visit.burst(), true, kOk, [&] { return SendInquiry(visit.port, visit.target); });
  if (burst.status != zdm::kOk) {
    return visit.Fail(
        TargetVerdict::kQueryFailed, "Failed",
        Format("FCping failed on target (%s) Error=0x%x (%s)", ColonHex(result.port_name).c_str(),
               burst.status, ZDGetErrorString(burst.status)));
  }
  const auto after = visit.ReadCountersAfter();
  if (!after) return;

  LogCounters("pNewTestEntry (Before)", result);
  if (const DiagTestResult* baseline = FindEntryRWBufferTestResultList(visit.earlier, result)) {
    LogCounters("pBaseLineTestEntry ", *baseline);
    result.errors = *after - baseline->errors;
  }
  LogCounters("pNewTestEntry (after) ", result);
  result.text = RepliesText(visit.burst(), burst);
  result.result_code = kOk;
}

template <typename Request>
void AskFabric(TargetVisit& visit, const char* failure, Request request) {
  if (!visit.ReadCountersBefore()) return;
  if (SendBurst(visit.burst(), true, kOk, request).status == kOk) return visit.JudgeByCounters();
  visit.Fail(TargetVerdict::kCtFailed, "Failed!",
             Format("Unable to send CT %s to target (0x%x)!", failure, 0));
}

void PingByFabric(TargetVisit& visit) {
  AskFabric(visit, "Ping",
            [&] { return CoreSendCTPassThruFCPing(visit.port, visit.target.wwpn()); });
}

void TraceRoute(TargetVisit& visit) {
  AskFabric(visit, "FTR", [&] {
    TraceRoutePath path;
    return CoreGetCTFabricTraceRoutePath(visit.port, visit.target.wwpn(), path);
  });
}

constexpr TargetTest kFcPing = {.mode = kModeFcPing,
                                .visit = PingByInquiry,
                                .all_excluded = "No destination target selected!",
                                .drops_interrupted = true};
constexpr TargetTest kCtPing = {.mode = kModeCtPing, .visit = PingByFabric};
constexpr TargetTest kTraceRoute = {.mode = kModeTraceRoute, .visit = TraceRoute};

int RunCommand(const TargetTest& test, const DeviceRecord& port) {
  const int refusal = CheckTargetsLeft(test, port);
  return refusal != kOk ? refusal : RunTargetPasses(test, port);
}

// How a single-target ping words what keeps it from starting.
struct PingRefusals {
  int no_targets;
  int bad_name;
  int no_lun;
  const char* command;
  int offline;
  const char* full_stop;
};
constexpr PingRefusals kInquiryRefusals = {kNoTestTarget,       kBadTestTargetName, kLunNotFound,
                                           "Pass-Thru Inquiry", kFcPingFailed,      "."};
constexpr PingRefusals kCtRefusals = {kCtNoTarget,  kNoDestination, kCtNoLun,
                                      "CT command", kCtNoTarget,    ""};

// Calls `ping(target, count)` for the target of a request, if it can be pinged.
template <typename Ping>
PingOutcome PingOneTarget(const DeviceRecord* port, const PingRequest& request,
                          const PingRefusals& refusals, Ping ping) {
  if (!port) return {kAdapterNotFound, "Unable to find matching adapter port."};
  if (GetDiscTargetCount(*port) == 0) {
    return {refusals.no_targets, "Unable to find any target device."};
  }
  if (request.port_name.empty()) return {refusals.bad_name, "Invalid target WWPN!"};
  const auto name = WWNatoi(request.port_name);
  if (!name) return {refusals.bad_name, "Invalid World Wide Port Name!"};
  const TargetRecord* target =
      port->targets().Find(*name, [](const TargetRecord& named) { return !named.luns.empty(); });
  if (!target) {
    return {refusals.no_lun,
            Format("Unable to send %s on selected target device (LUN 0 not available).",
                   refusals.command)};
  }
  if (!target->online()) {
    return {refusals.offline,
            Format("Target %s is offline%s", ColonHex(*name).c_str(), refusals.full_stop)};
  }

  // The state that an earlier test ended in would otherwise pass for a request to stop.
  const DiagState before = g_DiagState.exchange(DiagState::kRunning);
  PingOutcome outcome = ping(*target, request.count < 0 ? kContinuousBurst : request.count);
  g_DiagState = before;
  return outcome;
}

PingOutcome OutcomeOf(const Burst& burst, int failed, std::string success) {
  if (burst.status != kOk) return {failed, "Failed"};
  return {kOk, std::move(success), static_cast<uint32_t>(burst.milliseconds)};
}

}  // namespace

int RunFCPingTest(DeviceRecord& port) { return RunCommand(kFcPing, port); }
int RunCTPingTest(DeviceRecord& port) { return RunCommand(kCtPing, port); }
int RunCTFabricTraceRouteTest(DeviceRecord& port) { return RunCommand(kTraceRoute, port); }

int StartAdapterDiagnosticsFCPingTest(DeviceRecord& port) { return RunTargetPasses(kFcPing, port); }
int StartAdapterDiagnosticsCTPingTest(DeviceRecord& port) { return RunTargetPasses(kCtPing, port); }
int StartAdapterDiagnosticsCTFabricTraceRouteTest(DeviceRecord& port) {
  return RunTargetPasses(kTraceRoute, port);
}

int CreateFCPingThreadTest(DeviceRecord& port) {
  RunTestOnWorkerThread(__func__, StartAdapterDiagnosticsFCPingTest, port);
  return DiagStateCode();
}

int CreateCTPingThreadTest(DeviceRecord& port) {
  RunTestOnWorkerThread(__func__, StartAdapterDiagnosticsCTPingTest, port);
  return DiagStateCode();
}

int CreateCTFabricTraceRouteThreadTest(DeviceRecord& port) {
  RunTestOnWorkerThread(__func__, StartAdapterDiagnosticsCTFabricTraceRouteTest, port);
  return DiagStateCode();
}

DiagTestResults DiagnosticsFCPingTest(const DeviceRecord& port, DiagTable& table) {
  return VisitTargets(kFcPing, port, table);
}

DiagTestResults DiagnosticsCTPingTest(const DeviceRecord& port, DiagTable& table) {
  return VisitTargets(kCtPing, port, table);
}

DiagTestResults DiagnosticsCTFabricTraceRouteTest(const DeviceRecord& port, DiagTable& table) {
  return VisitTargets(kTraceRoute, port, table);
}

PingOutcome DiagnosticsFCPing(const DeviceRecord* port, const PingRequest& request) {
  return PingOneTarget(port, request, kInquiryRefusals, [&](auto& target, uint32_t count) {
    const Burst burst = SendBurst(count, request.stop_on_error, kFcPingFailed,
                                  [&] { return SendInquiry(*port, target); });
    return OutcomeOf(burst, kFcPingFailed, RepliesText(count, burst));
  });
}

PingOutcome DiagnosticsCTCommand(const DeviceRecord* port, const PingRequest& request,
                                 CtCommandKind kind) {
  const int failed = kind == CtCommandKind::kPing ? kCtPingFailed : kCtTraceRouteFailed;
  return PingOneTarget(port, request, kCtRefusals, [&](auto& target, uint32_t count) {
    // Without its own index, some other port would be the one that pings.
    const auto index = ZDGetHBAAPIIndexUsingZDMIndex(port->wwpn());
    const auto name = index ? HbaAdapterName(*index) : std::nullopt;
    if (!name) Trace("DiagnosticsCTCommand: Unable to get the name of HBA %u", port->instance);
    const HbaAdapter adapter(name.value_or(""));
    if (!adapter) return PingOutcome{failed, "Failed"};

    const Burst burst = SendBurst(count, request.stop_on_error, name ? kOk : failed, [&] {
      if (kind == CtCommandKind::kPing) return CTDoFCPing(adapter.handle(), target.wwpn());
      TraceRoutePath path;
      return CTGetTraceRoutePath(adapter.handle(), target.wwpn(), path);
    });
    return OutcomeOf(burst, failed, "Success");
  });
}

int GetSwitchWWN(const DeviceRecord& port, Wwn& name, uint8_t kind) {
  const auto query = kind == kPrincipalSwitchName ? CoreGetPrincipalFabricWWN
                     : kind == kAdjacentPortName  ? CoreGetAdjacentFabricWWN
                                                  : CoreGetAttachedSwitchFabricWWN;
  Wwn answer{};
  const int status = query(port, answer);
  if (status == kOk) name = answer;
  return status;
}

}  // namespace kavu
