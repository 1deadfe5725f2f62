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
inline constexpr char kExports[] = "the exports over all ports";
inline constexpr char kShowsWhatDiscoveryRead[] =
    "shows what discovery read of the port, names it not and ends 0";
inline constexpr char kFactoryRuns[] = "the factory's runs over all adapters";
inline constexpr char kLeftUnnamed[] =
    "nothing is written while a port could not be opened, but the ports left for it are not named "
    "nor told what holds";

// What the fault sweeps found: of every form over several items with each port in turn failing,
// and of every report form on one port with each read failing.
inline constexpr Awaiting kAwaitingEntries[] = {
    // The exports over all ports, called by a host once the library has started, with every read
    // of one port failing from then on.
    {kExports, "KAVU_AutoConfigureTargetPersistentBindingAllHBAs", "ZDGet*", "device's status",
     "ends with the device's status 0x20000070 as its result, though it names each port and says "
     "what holds"},
    {kExports, "KAVU_DisplayAllHBAGeneralInfo", "ZDGet*", "", kShowsWhatDiscoveryRead},
    {kExports, "KAVU_DisplayAllHBATargetInfo", "ZDGet*", "", kShowsWhatDiscoveryRead},
    {kExports, "KAVU_DisplayDMI", "ZDGet*", "never names port",
     "fails (42) and shows the other ports, but names not the port whose reads failed"},
    {kExports, "KAVU_UpdateFCBoardCfgTableFromFileToAllHBAs", "ZDGet* port=0", "never names port",
     "the first port's failed reads refuse the payload file (\"File validation failed\") without "
     "naming the port, and the other card is updated"},
    {kExports, "KAVU_UpdateFWPreloadTableFromFileToAllHBAs", "ZDGet* port=0", "never names port",
     "the first port, whose reads failed, is passed over without a word while the other ports are "
     "updated; the run fails with 350"},
    {kExports, "KAVU_UpdateFlashWizardAllHBAs", "ZDGet* port=2", "ends 0",
     "the second card's first port, whose reads failed, is said to have no entry in the flash "
     "control file, and the wizard ends 0 with \"1 out of 1\""},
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
