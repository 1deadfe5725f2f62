// The loop of passes that every test runs in, and what a run leaves behind.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>

#include "diag/stop_control.h"
#include "diag/tests/diag_table.h"
#include "report/outcome.h"

namespace kavu {

// The verdict of the last test.
inline int g_iDiagResult = 0;
// The passes that the present run has behind it.
inline int g_TotalRun = 0;
// The failed results that it has reported.
inline int g_iDiagTotalErrors = 0;
// Whether its present pass has failed, as far as the on-error policy is concerned.
inline bool g_bDiagErr = false;

// One run, refused or not. It starts with clean counters, and at its end g_DiagState becomes
// `final_state` and the terminal is given back.
class [[nodiscard]] TestRun {
 public:
  explicit TestRun(DiagState final_state = DiagState::kStopRequested);
  TestRun(const TestRun&) = delete;
  TestRun& operator=(const TestRun&) = delete;
  ~TestRun() { g_DiagState = final_state_; }

 private:
  DiagState final_state_;
  TerminalGuard terminal_;
};

// Reports why a test cannot run, and makes that its verdict.
int RefuseTest(const Outcome& refusal);

enum class KeyPoll {
  kBeforePass,  // a pass that stops the run is then not counted
  kAfterPass,
};

struct PassPlan {
  uint32_t passes;  // unless the run is continuous
  KeyPoll key_poll = KeyPoll::kAfterPass;
  unsigned pause_seconds = 0;
};

// Whether the count can be divided into passes, and into how many.
inline bool HasPasses(const DiagTable& table) { return table.continuous() || table.increment != 0; }
uint32_t PassCount(const DiagTable& table);

// Calls `pass` until the passes are done, the abort key is pressed, a stop is requested, or a pass
// sets g_bDiagErr under the policy Stop. Returns the line that sums the run up.
std::string RunPasses(const DiagTable& table, const PassPlan& plan,
                      const std::function<void()>& pass);

// The policy Loop: after a failure, the random pattern stays what it was.
void KeepFailingPattern(DiagTable& table);
// Sets g_iDiagResult to 0, or to `failed` when the run has counted errors.
void JudgeRun(int failed);

// Runs a test's loop on the worker thread, and waits for it.
void RunTestOnWorkerThread(const char* name, int (*loop)(DeviceRecord&), DeviceRecord& port);
// g_DiagState, as the thread wrappers return it.
inline int DiagStateCode() { return static_cast<int>(g_DiagState.load()); }

// The character of a spinner at `step`. Step 4, or a negative one, leaves it.
void UpdateProgressIndicator(char& spinner, int step);

}  // namespace kavu
