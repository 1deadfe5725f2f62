// Where one thread waits for another.
#pragma once

#include <pthread.h>

namespace kavu {

// A wake-up that comes before the wait is not lost: it holds until the next Reset.
class WaitCondition {
 public:
  // Call before starting the thread that will wake this.
  void Reset();
  void Wait();
  void WakeAll();

 private:
  pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t changed_ = PTHREAD_COND_INITIALIZER;
  bool woken_ = false;
};

// The caller's thread waits here for the status thread or a monitor.
extern WaitCondition g_mainWaitCondition;
// Woken shortly before an agent update runs.
extern WaitCondition g_scriptWaitCondition;

}  // namespace kavu
