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

// The areas of the findings, and the reasons that several findings share.
inline constexpr char kFactoryRuns[] = "the factory's runs over all adapters";
inline constexpr char kLeftUnnamed[] =
    "nothing is written while a port could not be opened, but the ports left for it are not named "
    "nor told what holds";

// What the fault sweeps found: of every form over several items with each port in turn failing,
// and of every report form on one port with each read failing.
inline constexpr Awaiting kAwaitingEntries[] = {
    // The factory's runs over all adapters.
    {kFactoryRuns, "-vfaboem all --bse", "", "the new in force",
     "a port whose erasure failed after its card's other port erased the card's FCoE boot code "
     "does not say that the card, and so the versions it shows, hold the erasure"},
    {kFactoryRuns, "-vfaboem all --sil", "ZDOpenDevice", "do not name it", kLeftUnnamed},
    {kFactoryRuns, "-vfaboem all --fcfwl", "ZDOpenDevice", "do not name it", kLeftUnnamed},
    {kFactoryRuns, "-vfaboem all --fefwl", "ZDOpenDevice", "do not name it", kLeftUnnamed},
    // Writers whose failed runs say or leave more than they should.
    {"diag/edc", "-sfp all --load edc.hex", "nth=10 corrupt", "",
     "the start command, damaged on its way into the command that validates, is taken by the "
     "chip, whose loader answers nothing that tells it from the start: the old firmware keeps "
     "running, and the run ends as a success"},
    // Reports on one port that show a value, or leave it out, after its read failed.
};

inline constexpr std::span<const Awaiting> kAwaitingFix = kAwaitingEntries;

}  // namespace kavu::test
