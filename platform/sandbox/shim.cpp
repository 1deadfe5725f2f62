// Stands between a sandboxed program and the C library's clock and uname.
//
// With KAVU_FAST_CLOCK=1 a sleep moves the clock on and returns at once. Each thread has a clock
// of its own, so that a poller in the background cannot disturb the times that a monitor sees.
// KAVU_UNAME_SYSNAME, _NODENAME, _RELEASE and _MACHINE replace those fields of uname.
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int64_t kSecond = 1'000'000'000;
constexpr int64_t kMicrosecond = 1'000;

// What another thread than the first really sleeps, lest its loop take a whole core.
constexpr timespec kBackgroundPause = {.tv_sec = 0, .tv_nsec = 500 * kMicrosecond};

thread_local int64_t skipped_nanoseconds = 0;

bool FastClock() {
  const char* value = std::getenv("KAVU_FAST_CLOCK");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

int64_t Nanoseconds(const timespec& time) { return time.tv_sec * kSecond + time.tv_nsec; }

timespec Timespec(int64_t nanoseconds) {
  return {.tv_sec = nanoseconds / kSecond, .tv_nsec = nanoseconds % kSecond};
}

template <size_t N>
void Replace(char (&field)[N], const char* variable) {
  if (const char* value = std::getenv(variable)) std::snprintf(field, N, "%s", value);
}

}  // namespace

extern "C" {

int nanosleep(const timespec* duration, timespec* remaining) {
  if (FastClock()) {
    skipped_nanoseconds += Nanoseconds(*duration);
    if (gettid() == getpid()) return 0;
    duration = &kBackgroundPause;
  }
  const int error = clock_nanosleep(CLOCK_MONOTONIC, 0, duration, remaining);
  if (error == 0) return 0;
  errno = error;
  return -1;
}

int usleep(useconds_t microseconds) {
  const timespec duration = Timespec(microseconds * kMicrosecond);
  return nanosleep(&duration, nullptr);
}

unsigned sleep(unsigned seconds) {
  timespec duration = Timespec(seconds * kSecond);
  return nanosleep(&duration, &duration) == 0 ? 0 : duration.tv_sec;
}

int clock_gettime(clockid_t clock, timespec* now) noexcept {
  if (syscall(SYS_clock_gettime, clock, now) != 0) return -1;
  if (clock == CLOCK_REALTIME || clock == CLOCK_MONOTONIC) {
    *now = Timespec(Nanoseconds(*now) + skipped_nanoseconds);
  }
  return 0;
}

int gettimeofday(timeval* now, void*) noexcept {
  timespec exact;
  clock_gettime(CLOCK_REALTIME, &exact);
  *now = {.tv_sec = exact.tv_sec, .tv_usec = exact.tv_nsec / kMicrosecond};
  return 0;
}

time_t time(time_t* copy) noexcept {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  if (copy != nullptr) *copy = now.tv_sec;
  return now.tv_sec;
}

int uname(utsname* host) noexcept {
  if (syscall(SYS_uname, host) != 0) return -1;
  Replace(host->sysname, "KAVU_UNAME_SYSNAME");
  Replace(host->nodename, "KAVU_UNAME_NODENAME");
  Replace(host->release, "KAVU_UNAME_RELEASE");
  Replace(host->machine, "KAVU_UNAME_MACHINE");
  return 0;
}

}  // extern "C"
