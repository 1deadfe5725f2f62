#include "diag/tests/test_loop.h"

#include "diag/diag_status.h"
#include "frame/clock.h"
#include "frame/format.h"
#include "frame/settings.h"

namespace kavu {
namespace {

bool StopsOnKey(const AbortKey& abort_key, bool endless) {
  const std::optional<int> key = PollKey(endless);
  if (key != abort_key.code && key != kInputEnded) return false;
  g_DiagState = DiagState::kStopRequested;
  return true;
}

}  // namespace

TestRun::TestRun(DiagState final_state) : final_state_(final_state) {
  g_iDiagResult = 0;
  g_TotalRun = 0;
  g_iDiagTotalErrors = 0;
}

int RefuseTest(const Outcome& refusal) { return g_iDiagResult = Report(refusal); }

uint32_t PassCount(const DiagTable& table) {
  if (table.increment == 0) return 0;
  return table.count / table.increment + (table.count % table.increment != 0);
}

std::string RunPasses(const DiagTable& table, const PassPlan& plan,
                      const std::function<void()>& pass) {
  const AbortKey abort_key = GetAsciiAbortConfigKey();
  const bool polls_first = plan.key_poll == KeyPoll::kBeforePass;
  const std::time_t start = CurrentTime();
  g_DiagState = DiagState::kRunning;

  for (uint32_t done = 0; table.continuous() || done < plan.passes; ++done) {
    if ((polls_first && StopsOnKey(abort_key, table.continuous())) || IsStopRequested()) break;
    g_bDiagErr = false;
    pass();
    if (g_bDiagErr && table.on_error == OnError::kStop) {
      g_DiagState = DiagState::kStopRequested;
      if (polls_first) break;
    }
    if (!polls_first && StopsOnKey(abort_key, table.continuous())) break;
    g_TotalRun = static_cast<int>(done + 1);
    if (plan.pause_seconds != 0) OSSSleep(plan.pause_seconds);
  }
  return Format("Finished %d iterations in %.0f second(s)...", g_TotalRun,
                std::difftime(CurrentTime(), start));
}

void KeepFailingPattern(DiagTable& table) {
  if (g_bDiagErr && table.on_error == OnError::kLoop &&
      table.pattern_kind == PatternKind::kRandom) {
    table.pattern_kind = PatternKind::kKeptRandom;
  }
}

void JudgeRun(int failed) { g_iDiagResult = g_iDiagTotalErrors > 0 ? failed : 0; }

void RunTestOnWorkerThread(const char* name, int (*loop)(DeviceRecord&), DeviceRecord& port) {
  g_DiagState = DiagState::kIdle;
  // A test that never ran has not passed.
  if (!RunOnWorkerThread(name, [&] { loop(port); })) g_iDiagResult = kTestFailed;
}

void UpdateProgressIndicator(char& spinner, int step) {
  constexpr std::string_view kTurn = "-\\|/";
  constexpr int kSteps = kTurn.size();
  if (step >= 0 && step != kSteps) spinner = kTurn[step < kSteps ? step : 0];
}

}  // namespace kavu
