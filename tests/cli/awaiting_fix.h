// The findings of the fault sweeps that await a fix in the library, grouped by the code they
// concern. Each entry keeps its cases from failing their test, which is skipped with the reason
// instead; remove it once the fix is in, and the sweep holds those cases again.
#pragma once

#include "support/sweep.h"

namespace kavu::test {

// A LUN that discovery could not probe.
inline constexpr char kUnmarkedLun[] =
    "discovery leaves out a LUN whose probe the adapter failed (its INQUIRY, READ CAPACITY or a "
    "pass-through command) without marking the target's LUN list incomplete: -lunqos --save then "
    "saves a table with "
    "that target's slot zeroed and says \"has been saved successfully\", and the boot drive menus "
    "list the target without that LUN and say nothing of it";

// clang-format off
inline constexpr Awaiting kAwaitingFix[] = {
    // Discovery and what lists its LUNs.
    {"inventory", "the menus typed 1,4,2,2,", "ZDSendScsiInquiryCmdFC", "without a word",
     kUnmarkedLun},
    {"inventory", "the menus typed 1,4,2,2,", "ZDSendScsiPassThruFC", "without a word",
     kUnmarkedLun},
    {"inventory", "the menus typed 1,4,2,2,", "ZDSendScsiReadCapacityCmdFC", "without a word",
     kUnmarkedLun},
    // The NVMe boot menu.
    {"nvram", "the menus typed 1,4,2,3,", "ZDGetNVMeTargetInfo", "",
     "with the storage's NVMe target information unread in discovery, the NVMe boot menu saves a "
     "block other than a clean run's and says \"Boot device settings updated. Changes have been "
     "saved to HBA instance 0\""},
    {"nvram", "the menus typed 1,4,2,3,", "", "failed, but wrote what a clean run does not",
     "after \"Boot device settings failed. Changes has not been saved to HBA 0.\" (or \"...could "
     "not be verified!\") the NVMe boot menu leaves the aux image status records (0x125, 0x126) of "
     "Zolt, or the one NVMe block (0x21) of the 0x2261, other than they were, though the copies in "
     "use and the NVMe settings in force are those that held before"},
    // The aux switch of a two-copy NVRAM under a double fault.
    {"adapter", "-scm 0 --profile AC 2", "ZDUpdateOptionRomEx2 port=0 nth=2", "NVRAM copy secondary",
     "when the aux switch of a new NVRAM image cannot clear the old mark and its undo is refused "
     "too, the other NVRAM/VPD copy is in use afterwards; StoreNvram writes the old image back "
     "into it and says \"The previous contents have been written back and remain in force.\", "
     "true of the values, but the copy that moved is not named as the flash updates name it "
     "(MovedCopiesText); the same holds for every NVRAM writer on Zolt"},
};
// clang-format on

}  // namespace kavu::test
