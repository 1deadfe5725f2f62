// Results that many commands share; they reach the host as exit codes. A result that only one
// feature returns is named in that feature's own status header.
#pragma once

namespace kavu {

inline constexpr int kOk = 0;
inline constexpr int kCannotOpenFile = 1;
inline constexpr int kReadError = 2;
// A file that the command writes, such as a save, could not be written whole.
inline constexpr int kFileNotWritten = 3;
inline constexpr int kAdapterUnsupported = 7;
inline constexpr int kAdapterNotFound = 8;
// A request that the driver refused, where the command has no failure of its own for it.
inline constexpr int kDeviceCallFailed = 9;
// The file is for another adapter.
inline constexpr int kWrongFile = 11;
inline constexpr int kFileCorrupted = 13;
inline constexpr int kInvalidData = 15;
inline constexpr int kInvalidValue = 60;
inline constexpr int kChipUnsupported = 61;
inline constexpr int kNvramReadFailed = 81;
inline constexpr int kNvramWriteFailed = 82;
inline constexpr int kPersistentReadFailed = 114;
inline constexpr int kNoMemory = 115;
inline constexpr int kLunNotFound = 118;
inline constexpr int kTargetNotFound = 119;
inline constexpr int kDriverUnsupported = 120;
inline constexpr int kModelUnsupported = 121;
inline constexpr int kOsUnsupported = 122;
inline constexpr int kInvalidPortId = 131;
inline constexpr int kBadCommandLine = 134;
inline constexpr int kFeatureUnavailable = 136;
// The change is written and takes effect at the next start.
inline constexpr int kRebootRequired = 201;
inline constexpr int kVirtualPortRefused = 286;

// The device's own statuses lie above every result, and none of them is an exit code.
inline constexpr int kFirstDeviceStatus = 0x20000000;

// Whether a result is a status that only the device speaks.
constexpr bool IsDeviceStatus(int result) { return result >= kFirstDeviceStatus; }

// The result itself, or `failure` in place of a status that only the device speaks.
constexpr int CommandResult(int result, int failure) {
  return result >= kOk && result < kFirstDeviceStatus ? result : failure;
}

}  // namespace kavu
