/*
 * Stands in for fsync, open and open64 so that a test can act at a chosen call. The Raise
 * functions and BeforeOpening arm the shared state, and the replaced calls make the system call
 * themselves and consult that state around it. Each arming fires once.
 */
#include "support/interrupt.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <utility>

namespace kavu::test {
namespace {

// A signal of 0 means disarmed, and then the count is left alone.
struct Armed {
  std::atomic<int> signal = 0;
  std::atomic<int> left = 0;
};
Armed in_sync;
Armed in_open;
std::atomic<int> opens = 0;

struct Swap {
  std::string path;
  std::function<void()> action;
};
Swap swap;

void Countdown(Armed& armed) {
  // Disarms before raising, so that a handler which syncs or opens files does not set it off
  // again.
  if (armed.signal != 0 && --armed.left == 0) raise(armed.signal.exchange(0));
}

int Open(const char* path, int flags, va_list arguments) {
  const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, mode_t) : 0;
  if (swap.action && (flags & O_CREAT) == 0 && swap.path == path) {
    // Emptied before it runs, so the action can open the same path itself.
    std::exchange(swap.action, nullptr)();
  }
  const int result = static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
  // A signal handler may change errno, and the caller must see the error of its own open. Failed
  // opens count too.
  const int error = errno;
  ++opens;
  Countdown(in_open);
  errno = error;
  return result;
}

}  // namespace

void RaiseInSync(int signal, int nth) {
  // The count goes first, because setting the signal is what arms it.
  in_sync.left = nth;
  in_sync.signal = signal;
}

void RaiseInOpen(int signal, int nth) {
  in_open.left = nth;
  in_open.signal = signal;
}

int OpensSoFar() { return opens; }

void BeforeOpening(const std::string& path, std::function<void()> action) {
  swap = {.path = path, .action = std::move(action)};
}

}  // namespace kavu::test

// These take the place of the C library's for the whole test program, the simulator included; they
// only do their work unless armed.
extern "C" int fsync(int descriptor) {
  const int result = static_cast<int>(syscall(SYS_fsync, descriptor));
  kavu::test::Countdown(kavu::test::in_sync);
  return result;
}

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int result = kavu::test::Open(path, flags, arguments);
  va_end(arguments);
  return result;
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int result = kavu::test::Open(path, flags, arguments);
  va_end(arguments);
  return result;
}
