// The findings of the fault sweeps that await a fix in the library, grouped by the code they
// concern. Each rule that a finding broke awaits the entry whose line, fault and rule it holds;
// a finding all of whose rules await one does not fail its test, which is skipped with the
// reasons instead. Remove an entry once its fix is in, and the sweep holds those rules again.
#pragma once

#include <span>

#include "support/sweep.h"

namespace kavu::test {

// None awaits a fix now: every rule of every sweep holds. A finding that must wait goes here as
// an array of entries, e.g. {"walks over several items", "-i all", "", "never names port",
// "why"}, which the span then shows.
inline constexpr std::span<const Awaiting> kAwaitingFix = {};

}  // namespace kavu::test
