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
};
// clang-format on

}  // namespace kavu::test
