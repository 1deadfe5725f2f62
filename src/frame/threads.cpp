#include "frame/threads.h"

#include <cerrno>

namespace kavu {

SignalsHeld::SignalsHeld() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : kTerminationSignals) sigaddset(&signals, number);
  pthread_sigmask(SIG_BLOCK, &signals, &before_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

int StartThreadWithoutSignals(pthread_t& thread, void* (*body)(void*)) {
  const SignalsHeld inherited;
  return pthread_create(&thread, nullptr, body, nullptr);
}

const char* ThreadFailureText(int error) {
  if (error == EAGAIN) return "insufficient resources";
  return error == EINVAL ? "invalid arguments" : "unknown error";
}

}  // namespace kavu
