// The findings of the fault sweeps that await a fix in the library, grouped by the code they
// concern. Each rule that a finding broke awaits the entry whose line, fault and rule it holds;
// a finding all of whose rules await one does not fail its test, which is skipped with the
// reasons instead. Remove an entry once its fix is in, and the sweep holds those rules again.
#pragma once

#include <span>

#include "support/sweep.h"

namespace kavu::test {

// The call that asks a target whether it is ready: a target that does not answer is Offline, a
// state that the reports show and that fails none.
inline constexpr char kReadyCheckCall[] = "ZDSendScsiPassThruFC";

// What the fault sweeps found, of every form over several items with each port in turn failing,
// and of every report form on one port with each read failing, that awaits a fix: none now. A new
// finding gets an array of entries here, by area, that this span views.
inline constexpr std::span<const Awaiting> kAwaitingFix = {};

}  // namespace kavu::test
