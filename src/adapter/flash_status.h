// What the access to an adapter's flash answers, beside the results of frame/status.h.
#pragma once

#include "frame/status.h"

namespace kavu {

inline constexpr int kRegionUnreadable = 36;
inline constexpr int kLayoutEmpty = 37;
inline constexpr int kLayoutUnreadable = 38;
// Whether a failure came from reading the adapter's flash rather than from what was checked
// against it: the device's status, or a layout or active region that could not be read.
constexpr bool IsFlashReadFailure(int result) {
  return IsDeviceStatus(result) || result == kRegionUnreadable || result == kLayoutUnreadable;
}

// A component was written, but its other copy is still the active one.
inline constexpr int kAuxImageStatusNotSwitched = 204;

// The core's own results, which its callers translate.
inline constexpr int kCoreFailure = -1;
inline constexpr int kCoreNoMemory = -17;
inline constexpr int kCoreReadFailed = -18;
inline constexpr int kCoreFlashUnreadable = -20;
inline constexpr int kCoreMiscompare = -21;
inline constexpr int kCoreUnsupportedChip = -52;

}  // namespace kavu
