#include "diag/tests/target_pass.h"

#include <set>

#include "diag/exclusions.h"
#include "diag/tests/test_loop.h"
#include "frame/console.h"
#include "frame/format.h"
#include "inventory/probe/scsi_commands.h"
#include "inventory/targets.h"
#include "zdm/scsi.h"
#include "zdm/status.h"

namespace kavu {
namespace {

std::optional<LinkErrors> ReadCounters(TargetVisit& visit, const char* failed, const char* when) {
  const zdm::PortAddress address = {.id = visit.target.wwpn()};
  zdm::Statistics counts{};
  const zdm::Status status = ZDGetPortStatisticsFC(visit.port.handle, 0, &address, &counts);
  if (status == zdm::kOk) {
    return LinkErrors{counts.link_failures, counts.sync_losses, counts.signal_losses,
                      counts.invalid_crcs};
  }
  const std::string reason = StatusInParentheses(status);
  if (status == zdm::kMailboxError) {
    visit.Fail(TargetVerdict::kQueryFailed, "Device has been removed",
               "Device has been removed " + reason);
  } else {
    visit.Fail(TargetVerdict::kQueryFailed, failed,
               Format("Unable to query target for %s link status %s", when, reason.c_str()));
  }
  KeepFailingPattern(visit.table);
  return std::nullopt;
}

DiagTestResult NewResult(const TargetRecord& target) {
  const uint32_t port_id = *ByteView(target.port_id()).Number(0, sizeof(PortId), Endian::kBig);
  return {.target_id = target.target_id() == kUnassignedId ? port_id : target.target_id(),
          .port_id = target.port_id(),
          .node_name = target.wwnn(),
          .port_name = target.wwpn()};
}

void FailAsAbsent(TargetVisit& visit) {
  visit.Fail(TargetVerdict::kAbsent, "Unknown/Device not present",
             Format("Target (%s) not present. Skipping...", ColonHex(visit.target.wwpn()).c_str()));
  visit.result.result_code = kTestTargetAbsent;
  g_bDiagErr = true;
}

}  // namespace

LinkErrors operator-(const LinkErrors& after, const LinkErrors& before) {
  return {after.link_failures - before.link_failures, after.sync_losses - before.sync_losses,
          after.signal_losses - before.signal_losses, after.invalid_crcs - before.invalid_crcs};
}

void TargetVisit::Fail(TargetVerdict status, std::string text, std::string detail) {
  result.status = status;
  result.text = std::move(text);
  result.detail = std::move(detail);
}

bool TargetVisit::ReadCountersBefore() {
  const auto before = ReadCounters(*this, "Get link stats failed", "pre-test");
  if (before) result.errors = *before;
  if (!before) g_bDiagErr = true;
  return before.has_value();
}

std::optional<LinkErrors> TargetVisit::ReadCountersAfter() {
  return ReadCounters(*this, "Failed", "post-test");
}

void TargetVisit::JudgeByCounters() {
  const auto after = ReadCountersAfter();
  if (!after) return;
  const LinkErrors& moved = result.errors = *after - result.errors;
  if (moved == LinkErrors{}) {
    result.text = "Success";
    result.result_code = kOk;
    return;
  }
  Fail(TargetVerdict::kLinkErrors, "Error ",
       Format("\tLnkFailure: %d SyncLoss: %d SignalLoss: %d InvalidCRC: %d\n", moved.link_failures,
              moved.sync_losses, moved.signal_losses, moved.invalid_crcs));
}

DiagTestResults VisitTargets(const TargetTest& test, const DeviceRecord& port, DiagTable& table) {
  ChoosePattern(table);
  DiagTestResults results;
  for (TargetRecord& target : port.targets()) {
    if (IsExcluded(port, target)) continue;
    KeepFailingPattern(table);
    TargetVisit visit = {port, target, table, results, NewResult(target)};
    target.online() ? test.visit(visit) : FailAsAbsent(visit);
    if (test.drops_interrupted && IsStopRequested()) continue;
    AddEntryToRWBufferTestResultList(results, std::move(visit.result));
  }
  return results;
}

int RunTargetPasses(const TargetTest& test, const DeviceRecord& port) {
  const TestRun run;
  if (GetDiscTargetCount(port) == 0) {
    return RefuseTest(
        Failure(kTargetNotFound, "No fabric attached devices on selected HBA %u!", port.instance));
  }
  PrintUserDiagnosticsData();
  DiagTable table = CopyUserDiagnosticsDataToDiagTable(&port, test.mode);
  if (!HasPasses(table)) return RefuseTest(Failure(kBadTestOption, kTestIncrementText));

  DiagTestResults last;
  std::set<Wwn> failed;  // in any pass, as the table counted them
  const std::string summary = RunPasses(table, {PassCount(table)}, [&] {
    last = VisitTargets(test, port, table);
    if (!last.empty() && !output.bXmlOutPut) {
      PrintDiagnosticsReadWriteBufferResult(port, last, table, test.mode);
    }
    for (const DiagTestResult& result : last) {
      if (result.status != TargetVerdict::kGood) failed.insert(result.port_name);
    }
    KeepFailingPattern(table);
  });
  Trace("%s", summary.c_str());

  if (!output.bXmlOutPut) {
    PrintBlankLine();
    // The table's last row may be a target that passed; a failed test ends with its own words.
    if (test.mode == kModeReadWriteBuffer && g_iDiagResult != kOk) {
      vumoPrint("%s", BufferTestFailedText(port, failed.size()).c_str());
    }
  } else if (!last.empty()) {
    XML_EmitHBAReadWriteBufferTestResult(port, last, test.mode);
  }
  return kOk;
}

int CheckTargetsLeft(const TargetTest& test, const DeviceRecord& port) {
  const uint32_t targets = GetDiscTargetCount(port);
  if (CountDisableDiagDeviceList() < targets) return kOk;
  vumoPrint("%s", targets == 0 ? kNoTargetsText : test.all_excluded);
  return targets == 0 ? kNoTestTarget : kAllTargetsExcluded;
}

bool ScsiOutcome::illegal_request() const {
  return status == zdm::kCheckCondition &&
         (sense[kSenseKeyOffset] & kSenseKeyMask) == kSenseIllegalRequest;
}

void ScsiOutcome::TraceSense(const char* test_name) const {
  if (status != zdm::kCheckCondition) return;
  DRELLogMessage(kLogWarning, "%s: Sense Key:  0x%x, asc:  0x%x, ascq:  0x%x.", test_name,
                 sense[kSenseKeyOffset], sense[kSenseCodeOffset], sense[kSenseQualifierOffset]);
}

ScsiOutcome SendToTarget(const DeviceRecord& port, const TargetRecord& target,
                         const CommandBlock& block, ByteView out, ByteWriter in) {
  const zdm::PortAddress address = {.id = target.wwpn()};
  ScsiOutcome outcome;
  outcome.status = ZDSendScsiPassThruFC(port.handle, &address, block.data(), block.size(),
                                        out.data(), out.size(), in.data(), in.size(),
                                        outcome.sense.data(), outcome.sense.size());
  return outcome;
}

std::string StatusInParentheses(zdm::Status status) {
  return Format("(0x%x) (%s)", status, ZDGetErrorString(status));
}

}  // namespace kavu
