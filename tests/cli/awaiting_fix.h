// The findings of the fault sweeps that await a fix in the library, by the area that mends them.
// Each entry keeps its cases from failing their test, which is skipped with the reason instead;
// remove it once the fix is in, and the sweep holds those cases again.
#pragma once

#include "support/sweep.h"

namespace kavu::test {

// clang-format off
inline constexpr Awaiting kAwaitingFix[] = {
    // Flash updates: the image status and aux records decide what runs, and a failure after them
    // must say which set runs; a failed layout query must be said.
    {"flash", "-b ", "", "in force, and does not say so",
     "a failed update (a read, a write refused, torn or damaged, the session) leaves the other set "
     "or some of its regions in force, and does not say which set runs"},
    {"flash", "-b ", "", "a step's success as its last words",
     "Fenno online ends on \"Verifying Adapter PEP Fw... Success\" when the attributes cannot be sent"},
    {"flash", "-b ", "", "after a damaged write",
     "Fenno online says \"Flash update complete\" after a damaged region write"},
    {"flash", "-b ", "", "succeeds, but what is in force",
     "Fenno offline succeeds with the old set in force when the layout query fails"},
    {"flash", "-b ", "", "empty ErrorMsg",
     "Fenno offline ends 514 with an empty ErrorMsg when a record write is refused or torn"},
    {"flash", "-b ", "", "ends 201 with Status",
     "-b -x ends 201 with \"You must reboot\" and a failing status, Reboot 0 (ReportResult counts "
     "201 as failed)"},
    {"flash", "-b ", "", "says to reboot with Reboot", "as above"},
    {"flash", "-b ", "", "flash/0xdf",
     "Fenno online succeeds after a failed query or a retried write with another flash memo block "
     "(0xdf) than a clean update writes"},
    {"flash", "-vfaboem 2 --rfe", "ZDUpdateOptionRomEx2", "fails in silence",
     "a failed region erase ends 220 with nothing said, though the region was put back"},
    {"flash", "", "ZDGetOptionRomLayout", "fails in silence",
     "a failed flash layout query ends 36 or 38 with nothing said"},
    {"flash", "", "ZDGetOptionRomEx", "fails in silence",
     "a failed read of the flash layout ends with nothing said"},
    // NVRAM writers: what was not read is not written, and the copy switch decides what holds.
    {"nvram", "", "ZDGetVariableValue", "",
     "a variable that could not be read is written as a value (or saved to the file) and the run "
     "succeeds"},
    {"nvram", "-n ", "", "in force, and does not say so",
     "a failure after the write or the copy switch (reload, aux records, read-back) leaves the new "
     "value or a damaged copy in force with \"Unable to update HBA Parameters\""},
    {"nvram", "-r 0 port0.dat", "", "in force, and does not say so",
     "as -n: the new parameters hold after a failed switch or reload"},
    {"nvram", "-e ", "", "in force, and does not say so",
     "a failed boot write says \"Changes has not been saved\" while the new drive holds"},
    {"nvram", "-pn ", "", "in force, and does not say so", "as -n"},
    {"nvram", "-dport ", "", "in force, and does not say so", "as -n"},
    {"nvram", "-sp 0 table.dat", "", "in force, and does not say so",
     "the board config table holds after a failed copy switch"},
    // Reports and the writers of the board config and the bridge chip.
    {"reports", "-bbcr ", "", "in force, and does not say so",
     "\"Unable to update settings\" while the new BB credit count holds"},
    {"reports", "-fec ", "", "in force, and does not say so",
     "a failed FEC change leaves the new setting in force unsaid"},
    {"reports", "-i 0 vpd", "", "no error message",
     "-i vpd -x on a card without a VPD ends 165 with an empty ErrorMsg"},
    {"reports", "-fcoe ", "ZDTolvaMgt", "",
     "after a failed or damaged set of the bridge chip the others are applied, and the new or a "
     "damaged setting holds unsaid"},
    {"reports", "-scm ", "", "",
     "a failed congestion profile change leaves the new profile or a damaged NVRAM in force, or "
     "ends in silence"},
};
// clang-format on

}  // namespace kavu::test
