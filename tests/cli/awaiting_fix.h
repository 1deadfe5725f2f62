// The findings of the fault sweeps that await a fix in the library, grouped by the code they
// concern. Each entry keeps its cases from failing their test, which is skipped with the reason
// instead; remove it once the fix is in, and the sweep holds those cases again.
#pragma once

#include "support/sweep.h"

namespace kavu::test {

// clang-format off
inline constexpr Awaiting kAwaitingFix[] = {
    // The NVMe drives of a Zolt port whose NVRAM switch failed and could not be undone.
    {"boot", "drive0 --nvme", "ZDUpdateOptionRomEx2 port=0 from=5 status=0x20000070",
     "fails with neither the old nor the new in force",
     "on a card whose secondary copies run, the NVRAM switch after the new drives (the fourth "
     "write) damaged, torn or refused after it wrote, with every later write refused: the words "
     "join \"boots from the new NVMe drives, but its NVRAM keeps the old switches!\" with \"The "
     "previous contents have been written back and remain in force.\" while every copy, the NVMe "
     "parameters' included, then runs from the primary set and the NVMe block in use holds the "
     "drives neither as before nor as a clean run leaves them"},
    // The factory's payload update of Fenno boards over all adapters.
    {"factory", "-vfaboem all --ufc new.bin -fnn", "", "nor the new in force, and does not say so",
     "the board's payload tables (PEP27BC.dat, X27FWA.dat, X27FBC.dat) are written in place, one "
     "after the other, before the image; when a read of the image's own update then fails (the "
     "board ids read again for the online check, the layout, a region before the first image "
     "write), the run ends 34 with that step's failure line (\"Unable to read NVRAM of HBA 0 "
     "(MXE2740)!\") while the new FC board config is in force beside the old image set, and no "
     "line says that the new tables hold; the tables have no second copy to put back, so the "
     "words must name them, which the update's report does not yet do"},
};
// clang-format on

}  // namespace kavu::test
