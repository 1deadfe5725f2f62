#include "diag/tests/read_write_buffer.h"

#include <algorithm>

#include "diag/exclusions.h"
#include "diag/tests/target_pass.h"
#include "diag/tests/test_loop.h"
#include "frame/format.h"
#include "frame/log.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr uint8_t kWriteBuffer = 0x3B;
constexpr uint8_t kReadBuffer = 0x3C;
constexpr uint8_t kDataMode = 0x02;

constexpr char kNotSupportedText[] = "R/W Buffer not supported";

CommandBlock BufferCommand(uint8_t opcode, size_t size) {
  return {opcode, kDataMode, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(size), 0};
}

TestPattern StartOf(ByteView data) {
  TestPattern start{};
  ByteWriter(start).Put(0, data.Clip(0, start.size()));
  return start;
}

// Later passes then leave the target alone.
void GiveUpOn(TargetVisit& visit, const char* detail) {
  visit.Fail(TargetVerdict::kNotSupported, kNotSupportedText, detail);
  visit.target.TargetAbilityFlags &= ~kTargetConfirmed;
}

bool Write(TargetVisit& visit, ByteView data) {
  const ScsiOutcome outcome =
      SendToTarget(visit.port, visit.target, BufferCommand(kWriteBuffer, data.size()), data, {});
  visit.result.expected = StartOf(data);
  if (outcome.illegal_request()) {
    GiveUpOn(visit, "SCSI Cmd WRITE_DATA_BUFF is not supported on target");
  } else if (outcome.status != zdm::kOk) {
    visit.Fail(TargetVerdict::kWriteFailed, "Write buffer failed",
               "Unable to send Pass-Thru WRITE_DATA_BUFF on target " +
                   StatusInParentheses(outcome.status));
  }
  return outcome.status == zdm::kOk;
}

bool Read(TargetVisit& visit, ByteWriter data) {
  const ScsiOutcome outcome =
      SendToTarget(visit.port, visit.target, BufferCommand(kReadBuffer, data.size()), {}, data);
  outcome.TraceSense("DiagRWBufferTest");
  if (outcome.illegal_request()) {
    GiveUpOn(visit, "DiagRWBufferTest: SCSI Cmd READ_DATA_BUFF is not supported on target");
  } else if (outcome.status != zdm::kOk) {
    visit.Fail(
        TargetVerdict::kReadFailed, "Read buffer failed ",
        Format("Unable to send Pass-Thru READ_DATA_BUFF on target (%s) %s",
               ColonHex(visit.target.wwpn()).c_str(), StatusInParentheses(outcome.status).c_str()));
  }
  return outcome.status == zdm::kOk;
}

void NoteMiscompare(DiagTestResult& result, ByteView sent, ByteView received) {
  constexpr int kGroup = sizeof(TestPattern);
  for (int group = 0; sent.Has(group * kGroup, 1); ++group) {
    const auto text = [&](ByteView data) { return ColonHex(data.Clip(group * kGroup, kGroup)); };
    Trace("*** Send Test Pattern %d *** (%s)", group, text(sent).c_str());
    Trace("*** Recv Test Pattern %d *** (%s)", group, text(received).c_str());
  }
  ++result.miscompares;
  result.received = StartOf(received);
  g_bDiagErr = true;
}

void SendBurst(TargetVisit& visit) {
  Bytes sent(std::min(visit.table.data_size, kMaxBufferTestSize));
  Repeat(visit.table.pattern, sent);
  for (uint32_t done = 0; done < visit.burst() && !IsStopRequested(); ++done) {
    Bytes received(sent.size());
    if (!Write(visit, sent) || !Read(visit, received)) return;
    if (received != sent) NoteMiscompare(visit.result, sent, received);
  }
}

void TestBuffer(TargetVisit& visit) {
  if ((visit.target.TargetAbilityFlags & kTargetConfirmed) == 0) {
    Trace("Debug: Skipping Target (%s) R/W buffer test not supported.",
          ColonHex(visit.target.wwpn()).c_str());
    return visit.Fail(TargetVerdict::kNotSupported, kNotSupportedText,
                      "Cmd READ/WRITE DATA_BUFF is unsupported on target");
  }
  if (!visit.ReadCountersBefore()) return;
  SendBurst(visit);
  if (visit.result.status == TargetVerdict::kGood) visit.JudgeByCounters();
  if (visit.result.miscompares > 0) {
    visit.Fail(TargetVerdict::kMiscompare, "Data mis-compare", "Data mis-compare occurred");
    visit.result.result_code = kTestMiscompare;
  }
}

constexpr TargetTest kBufferTest = {.mode = kModeReadWriteBuffer, .visit = TestBuffer};

}  // namespace

DiagTestResults DiagnosticsReadWriteBufferTest(const DeviceRecord& port, DiagTable& table) {
  return VisitTargets(kBufferTest, port, table);
}

int StartAdapterDiagnosticsReadWriteBufferTest(DeviceRecord& port) {
  const int refusal = RunTargetPasses(kBufferTest, port);
  return refusal != kOk ? refusal : g_iDiagResult;
}

int RunDiagnosticsReadWriteBufferTest(DeviceRecord& port) {
  if (const int refusal = CheckTargetsLeft(kBufferTest, port)) return refusal;
  return StartAdapterDiagnosticsReadWriteBufferTest(port);
}

int CreateReadWriteBufferThreadTest(DeviceRecord& port) {
  RunTestOnWorkerThread(__func__, StartAdapterDiagnosticsReadWriteBufferTest, port);
  return DiagStateCode();
}

int RunDiagnosticsRwBufferTest(DeviceRecord& port) {
  if (const int refusal = CheckExDevicesToRunDiagnostics(port)) return refusal;
  CreateReadWriteBufferThreadTest(port);
  DeleteAllDeviceFromDisableDiagList();
  return g_iDiagResult;
}

}  // namespace kavu
