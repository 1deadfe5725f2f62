// Time and sleep.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

namespace kavu {

// Seconds since the epoch.
std::time_t CurrentTime();
// Milliseconds since some fixed moment, for measuring.
int64_t MonotonicMilliseconds();

// The local time in a strftime format; empty when it cannot be determined.
[[gnu::format(strftime, 1, 0)]] std::string LocalTimeText(const char* format,
                                                          std::time_t when = CurrentTime());

// The local time in the C library's fixed form, with its line feed.
std::string FixedTimeText(std::time_t when);

enum class Timestamp : uint8_t {
  kDate = 0,      // 12/31/2026
  kTime = 1,      // 23:59:59
  kDateTime = 2,  // 12/31/2026 23:59:59
  kDigits = 3,    // 12312026235959
};
std::string CoreGetTimestamp(Timestamp kind);

// A signal ends this sleep early.
void OSSSleep(unsigned seconds);
// These sleep the whole time, signals or not.
void msleep(unsigned milliseconds);
void OSSMSleep(unsigned milliseconds);
// The same without the flush, for a signal handler: a signal may end it early.
void PauseInHandler(unsigned milliseconds);

}  // namespace kavu
