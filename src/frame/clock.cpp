#include "frame/clock.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kavu {
namespace {

constexpr int kMillisecondsPerSecond = 1000;
constexpr long kNanosecondsPerMillisecond = 1'000'000;

}  // namespace

std::time_t CurrentTime() { return std::time(nullptr); }

int64_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kMillisecondsPerSecond + now.tv_nsec / kNanosecondsPerMillisecond;
}

std::string LocalTimeText(const char* format, std::time_t when) {
  std::tm local;
  if (localtime_r(&when, &local) == nullptr) return {};
  char text[128];
// The format has been checked where it was written.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  return std::string(text, std::strftime(text, sizeof text, format, &local));
#pragma GCC diagnostic pop
}

std::string FixedTimeText(std::time_t when) {
  char text[sizeof "Thu Jan  1 00:00:00 1970\n"];
  return ctime_r(&when, text) ? text : "\n";
}

std::string CoreGetTimestamp(Timestamp kind) {
  switch (kind) {
    case Timestamp::kDate:
      return LocalTimeText("%m/%d/%Y");
    case Timestamp::kTime:
      return LocalTimeText("%H:%M:%S");
    case Timestamp::kDigits:
      return LocalTimeText("%m%d%Y%H%M%S");
    default:
      return LocalTimeText("%m/%d/%Y %H:%M:%S");
  }
}

// Both sleeps flush first, so that a monitor's rows reach a pipe as they are measured.
void OSSSleep(unsigned seconds) {
  std::fflush(stdout);
  sleep(seconds);
}

void msleep(unsigned milliseconds) {
  std::fflush(stdout);
  timespec left = {.tv_sec = milliseconds / kMillisecondsPerSecond,
                   .tv_nsec = milliseconds % kMillisecondsPerSecond * kNanosecondsPerMillisecond};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) continue;
}

void PauseInHandler(unsigned milliseconds) {
  const timespec duration = {
      .tv_sec = milliseconds / kMillisecondsPerSecond,
      .tv_nsec = milliseconds % kMillisecondsPerSecond * kNanosecondsPerMillisecond};
  nanosleep(&duration, nullptr);
}

void OSSMSleep(unsigned milliseconds) {
  if (milliseconds != 0) msleep(milliseconds);
}

}  // namespace kavu
