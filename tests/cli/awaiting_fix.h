// The findings of the fault sweeps that await a fix in the library, grouped by the code they
// concern. Each entry keeps its cases from failing their test, which is skipped with the reason
// instead; remove it once the fix is in, and the sweep holds those cases again.
#pragma once

#include "support/sweep.h"

namespace kavu::test {

// clang-format off
inline constexpr Awaiting kAwaitingFix[] = {
    // Flash updates: a failure must say what is in force where it is neither the old nor the new.
    {"flash", "-b ", "", "in force, and does not say so",
     "a failed update leaves new or damaged regions running unsaid: Fenno online writes the MPI "
     "and PEP firmware in place, so a failure after them (a later region, the firmware "
     "attributes, the image status records) leaves them new beside the old set, and a torn or "
     "damaged MPI or PEP write is not put back; on Zolt with its secondary copies active a failed "
     "primary aux record (\"Error 204!\") leaves the aux copies (NVRAM and VPD, board config, NPIV, "
     "NVMe) moved to the primary set, which \"The new image set is active\" does not say; the "
     "one-set boot code of the converged ports, the legacy chips and -rg boot is not put back "
     "after a damaged or torn write (\"Unable to complete updating all flash regions\", 34)"},
    {"flash", "-b ", "", "old in force, but says that another is",
     "Fenno offline says \"The primary image set is active and holds only part of the new "
     "image\" when its first region write was refused and nothing new was written"},
    // Reports and the writers of the board config and the bridge chip.
    {"reports", "-bbcr ", "", "in force, and does not say so",
     "\"Unable to update settings\" while the new BB credit count holds"},
    {"reports", "-fec ", "", "in force, and does not say so",
     "a failed FEC change leaves the new setting in force unsaid"},
    {"reports", "-i 0 vpd", "", "no error message",
     "-i vpd -x on a card without a VPD ends 165 with an empty ErrorMsg"},
};
// clang-format on

}  // namespace kavu::test
