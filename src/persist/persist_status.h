// The results of the binding, LUN masking and driver settings commands.
#pragma once

#include "frame/status.h"

namespace kavu {

inline constexpr int kInvalidFeatureSettings = 100;
inline constexpr int kFeatureAccessFailed = 101;
inline constexpr int kNoFeatureRequests = 102;
inline constexpr int kNeedsFailoverDriver = 103;
inline constexpr int kDuplicateTargetId = 110;
inline constexpr int kInvalidTargetId = 111;
// Nothing is bound, or the target is not among the port's.
inline constexpr int kNoBinding = 116;
// Also for a target that was not bound.
inline constexpr int kUnbindFailed = 117;
inline constexpr int kBindsByPortId = 124;
inline constexpr int kFailoverDriverRefused = 126;
inline constexpr int kLunSaveFailed = 200;

}  // namespace kavu
