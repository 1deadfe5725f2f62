// The last steps print and call the device library, which a signal handler must not do. So the
// handler wakes a thread kept for them, and holds the interrupted thread still meanwhile.
#include "exports/signals.h"

#include <poll.h>
#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "command/test_state.h"
#include "exports/runtime.h"
#include "failover/file_changes.h"
#include "frame/clock.h"
#include "frame/console.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/terminal.h"
#include "frame/threads.h"
#include "inventory/lifecycle.h"

namespace kavu {
namespace {

// After this long the interrupted thread goes on, since it may hold a lock that the steps need.
constexpr int kStandstillMilliseconds = 500;
// How often the handler looks whether the steps have stopped the writer.
constexpr int kGlanceMilliseconds = 1;

sem_t signal_arrived;
std::atomic<bool> thread_waiting = false;
std::atomic<int> g_signalHandlerInProgress = 0;  // the first signal
std::atomic<int> repeated_signal = 0;
// Set once the steps have stopped the writer, after which it may go on without harm.
std::atomic<bool> writer_stopped = false;

void StopRunningTest() {
  if (g_DiagState == DiagState::kRunning) {
    Trace("Diagnostics test is running (status=%d)", static_cast<int>(g_DiagState.load()));
    g_DiagState = DiagState::kStopRequested;
    Trace("Diagnostics test stopped (status=%d)", static_cast<int>(g_DiagState.load()));
  }
  if (g_DiagState == DiagState::kStopRequested) {
    g_DiagState = DiagState::kDone;
    Trace("termination_handler: g_DiagState=%d", static_cast<int>(g_DiagState.load()));
  }
}

[[noreturn]] void Terminate(int number) {
  // First, for the writer is stopped wherever it was, and once the handler lets it go on it may
  // neither rename its file nor make another.
  EndTemporaries();
  // A store update that was under way is put back whole.
  UndoUnfinishedStoreUpdate();
  writer_stopped = true;
  DRELLogMessage(kLogInfo, "Signal (%d) caught...", number);
  DRELLogMessage(kLogInfo, "g_signalHandlerInProgress=%d", 0);
  StopRunningTest();
  Trace("Calling cleanup routine");
  if (g_ResourcesDeallocated) {
    Trace("termination_handler: already called cleanup()!");
  } else {
    Trace("\nCTRL-C triggered - Cleanup() ...");
    CleanUpBeforeExit();
  }
  if (repeated_signal != 0) Trace("Already raised signal (%d)...", repeated_signal.load());

  for (const int each : kTerminationSignals) signal(each, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  raise(number);  // it stays blocked in this thread

  const int status = ReleaseTerminal();
  Trace("termination_handler: exit %d.", status);
  PrintBlankLine();
  // Not exit(): its destructors would free what the interrupted thread is using.
  fcloseall();
  _exit(status);
}

void* AwaitSignal(void*) {
  while (sem_wait(&signal_arrived) != 0) continue;
  Terminate(g_signalHandlerInProgress);
}

void termination_handler(int number) {
  const int saved_errno = errno;
  int none = 0;
  const bool first = g_signalHandlerInProgress.compare_exchange_strong(none, number);
  if (first) {
    sem_post(&signal_arrived);
  } else {
    repeated_signal = number;
  }
  // Until the writer is stopped, the wait is measured in real time; the rest of the standstill
  // goes through the clock, which a simulated machine runs fast.
  int waited = 0;
  for (; !writer_stopped && waited < kStandstillMilliseconds; waited += kGlanceMilliseconds) {
    poll(nullptr, 0, kGlanceMilliseconds);
  }
  if (waited < kStandstillMilliseconds) PauseInHandler(kStandstillMilliseconds - waited);
  // The steps are stuck, on a full pipe for instance, and the user insists.
  if (!first || !thread_waiting) {
    RemoveHeldTemporaries();
    _exit(restore_terminfo());
  }
  errno = saved_errno;
}

void StartTerminationThread() {
  sem_init(&signal_arrived, 0, 0);
  pthread_t thread;
  thread_waiting = StartThreadWithoutSignals(thread, AwaitSignal) == 0;
  if (thread_waiting) pthread_detach(thread);
}

}  // namespace

void InstallSignalHandlers() {
  if (!thread_waiting) StartTerminationThread();
  struct sigaction action {};
  action.sa_handler = termination_handler;
  action.sa_flags = SA_RESTART;
  for (const int number : kTerminationSignals) {
    struct sigaction before {};
    sigaction(number, nullptr, &before);
    if (before.sa_handler != SIG_IGN) sigaction(number, &action, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);
}

void YieldToTermination() {
  while (g_signalHandlerInProgress != 0) pause();
}

}  // namespace kavu
