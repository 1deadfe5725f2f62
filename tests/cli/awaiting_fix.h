// The findings of the fault sweeps that await a fix in the library, grouped by the code they
// concern. Each entry keeps its cases from failing their test, which is skipped with the reason
// instead; remove it once the fix is in, and the sweep holds those cases again.
#pragma once

#include <span>

#include "support/sweep.h"

namespace kavu::test {

// None awaits a fix now. List one as an array of Awaiting, and let this span view it.
inline constexpr std::span<const Awaiting> kAwaitingFix;

}  // namespace kavu::test
