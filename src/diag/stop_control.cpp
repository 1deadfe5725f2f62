#include "diag/stop_control.h"

#include <pthread.h>

#include <cstdio>

#include "frame/console.h"
#include "frame/log.h"
#include "frame/threads.h"

namespace kavu {
namespace {

void* RunBody(void* body) {
  (*static_cast<std::function<void()>*>(body))();
  return nullptr;
}

// A termination signal holds still the thread that it interrupts. That has to be the worker, which
// would otherwise go on using the ports while they are closed.
void WaitForWorker(pthread_t worker) {
  const SignalsHeld held;
  pthread_join(worker, nullptr);
}

}  // namespace

std::optional<int> PollKey(bool endless) {
  const int key = kbhit() > 0 ? kb_getc() : 0;
  if (key == EOF && endless && output.bMenu) return kInputEnded;
  if (key == 0 || key == EOF) return std::nullopt;
  DiscardTypedAhead();
  return key;
}

bool RunOnWorkerThread(const char* name, std::function<void()> body) {
  if (get_terminfo() != 0) DRELLogMessage(kLogWarning, "Unable to get terminal attribute!");

  pthread_t worker;
  const int error = pthread_create(&worker, nullptr, RunBody, &body);
  if (error == 0) {
    Trace("%s: pthread_create OK.", name);
    WaitForWorker(worker);
  } else {
    Trace("%s: pthread_create failed (%d) (%s)", name, error, ThreadFailureText(error));
  }

  if (restore_terminfo() != 0) {
    DRELLogMessage(kLogWarning, "Unable to restore terminal attribute!");
    RestoreLineInput();
  }
  return error == 0;
}

}  // namespace kavu
