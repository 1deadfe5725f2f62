// The results of the monitors, the congestion commands and the dumps.
#pragma once

#include "frame/status.h"

namespace kavu {

inline constexpr int kNoLogFileName = -1;
inline constexpr int kLogFileNotClosed = 4;
inline constexpr int kLinkTargetAbsent = 50;
inline constexpr int kLinkResetFailed = 51;
inline constexpr int kBandwidthNotRead = 53;
inline constexpr int kStatisticsFailed = 54;
inline constexpr int kCongestionTargetAbsent = 116;
inline constexpr int kCongestionReadFailed = 262;
inline constexpr int kCongestionResetFailed = 263;
inline constexpr int kProfileReadFailed = 264;
inline constexpr int kProfileNotChanged = 265;
inline constexpr int kCongestionDisabled = 267;
inline constexpr int kMpiDumpCannotBeForced = 367;
inline constexpr int kNoMpiDumpKept = 368;
inline constexpr int kMpiDumpFailed = 369;
inline constexpr int kBadTemperatureOption = 602;
inline constexpr int kTemperatureNotRead = 605;
inline constexpr int kDumpFailed = 1000;
inline constexpr int kDumpBufferTooSmall = 1001;
inline constexpr int kDumpOutOfMemory = 1002;
inline constexpr int kNoDumpKept = 1004;
inline constexpr int kDumpUnsupported = 1005;

}  // namespace kavu
