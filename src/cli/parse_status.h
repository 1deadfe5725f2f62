// The parser's codes. A run that was refused ends with kBadCommandLine whichever of them it had.
#pragma once

#include "frame/status.h"

namespace kavu {

inline constexpr int kBadTargetIdWord = 111;
inline constexpr int kSingleAdapterRequired = 130;
inline constexpr int kBadWwnWord = 132;
inline constexpr int kBadLunWord = 133;
inline constexpr int kUnsupportedOption = 135;
inline constexpr int kUnsupportedOperand = 137;

}  // namespace kavu
