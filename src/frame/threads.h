// Threads beside the caller's, and the termination signals: SIGINT, SIGHUP and SIGTERM.
#pragma once

#include <pthread.h>
#include <signal.h>

namespace kavu {

inline constexpr int kTerminationSignals[] = {SIGINT, SIGHUP, SIGTERM};

// Puts off these signals to the calling thread for a scope.
class [[nodiscard]] SignalsHeld {
 public:
  SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  ~SignalsHeld();

 private:
  sigset_t before_;
};

// As pthread_create, for a thread that never handles one of them.
int StartThreadWithoutSignals(pthread_t& thread, void* (*body)(void*));
// What an error of pthread_create means.
const char* ThreadFailureText(int error);

}  // namespace kavu
