// The findings of the fault sweeps that await a fix in the library, grouped by the code they
// concern. Each rule that a finding broke awaits the entry whose line, fault and rule it holds;
// a finding all of whose rules await one does not fail its test, which is skipped with the
// reasons instead. Remove an entry once its fix is in, and the sweep holds those rules again.
#pragma once

#include <span>

#include "support/sweep.h"

namespace kavu::test {

// What the sweep of every form over several items found with each port in turn failing.
inline constexpr Awaiting kAwaitingEntries[] = {
    // Loops over the ports that do not yet go through the one walk, with its card guard.
    {"walks over several items", "-sfp all --load edc.hex", "", "",
     "the EDC chip is written through each port, with no card guard, and a damaged write or a "
     "failed read-back ends 0 or with a port's success as last line"},
    {"walks over several items", "-vfaboem all --nvl", "ZDOpenDevice", "ErrorMsg leaves",
     "under -x the port that could not be opened is named in a line, not in the one status"},
    {"walks over several items", "-vfaboem all --r", "", "a step's success as its last words",
     "a port that could not be opened is named before the other ports' success lines"},
    {"walks over several items", "-vfaboem all --fbs", "", "a step's success as its last words",
     "a port that could not be opened is named before the other ports' success lines"},
    {"walks over several items", "-vfaboem all --rfl", "", "never names port",
     "a region refused after it was written names no port"},
    {"walks over several items", "-fec all --clear", "", "",
     "a port that could not be opened leaves a status for each port and a success as last line"},
    {"walks over several items", "-i all flash", "", "",
     "a port whose flash versions could not be read ends 0 and is not named"},
    {"walks over several items", "-i all rclock", "", "",
     "fails on the clock of a port that has none, and names no port that could not be read"},
    {"walks over several items", "-sfp all --info config", "", "",
     "fails on a port without the chip, and names no port that could not be opened"},
    {"walks over several items", "-z all", "", "ends 0",
     "a port whose flash could not be read ends 0"},
    {"walks over several items", "-z all", "", "leaves port",
     "a port whose flash could not be read is not named in the ErrorMsg"},
    {"walks over several items", "-tp all", "", "",
     "a target that does not answer, or whose facts could not be read, is neither named nor fails "
     "the report"},
    {"walks over several items", "-p all view", "", "",
     "a port whose targets could not be read, or whose driver could not be asked, ends 0 or is not "
     "named"},
    {"walks over several items", "-q all", "ZDSendScsiPassThruFC", "",
     "a target that does not answer is neither named nor fails the report"},
    {"walks over several items", "-ss all", "SmartSAN", "",
     "a port whose SmartSAN call failed is not named"},
    // Writers whose failed runs say or leave more than they should.
    {"board config writers", "-bbcr all --enable 8", "", "",
     "a port's failed write leaves the idle copy of its card written"},
    {"board config writers", "-fec all --enable", "", "",
     "a port's failed write leaves the idle copy of its card written"},
    {"board config writers", "-sp all table.dat", "corrupt", "",
     "says that a card's board config was updated after a damaged write"},
    {"board config writers", "-pcl all pep.dat", "corrupt", "",
     "says success after a damaged write"},
    {"flash updates", "-b 0 new.bin --ports", "ZDEndFlashUpdate", "wrote what a clean run does not",
     "an update session that could not be closed keeps its record, which the next update finds "
     "open (docs/commands.md, 534)"},
    {"flash updates", "-b all new.bin", "ZDEndFlashUpdate", "wrote what a clean run does not",
     "an update session that could not be closed keeps its record, which the next update finds "
     "open (docs/commands.md, 534)"},
};

inline constexpr std::span<const Awaiting> kAwaitingFix = kAwaitingEntries;

}  // namespace kavu::test
