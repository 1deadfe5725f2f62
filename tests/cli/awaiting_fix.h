// The findings of the fault sweeps that await a fix in the library, grouped by the code they
// concern. Each rule that a finding broke awaits the entry whose line, fault and rule it holds;
// a finding all of whose rules await one does not fail its test, which is skipped with the
// reasons instead. Remove an entry once its fix is in, and the sweep holds those rules again.
#pragma once

#include <span>

#include "support/sweep.h"

namespace kavu::test {

// The several-items sweep fails a call on port 1 of its machine (port 0 for a port's own virtual
// ports, targets and LUNs); "port 1:" is the judge's rule that the words say what holds there.
inline constexpr Awaiting kAwaitingEntries[] = {
    // walks over several items
    // writers beyond regions
    {"writers beyond regions", "the menus typed 1,11,", "ZDSetTargetTLVQLinkSpeed",
     "fails with the old in force, but says that another is",
     "after a speed refused once the adapter took it, the adapter runs at the new speed, which the "
     "words and the reports say, while the property files keep the old, as a failed change leaves "
     "them; the judge reads no speed from the adapter, only the files"},
};

inline constexpr std::span<const Awaiting> kAwaitingFix = kAwaitingEntries;

}  // namespace kavu::test
