// Updates that take each adapter's image from the flash control file, if the policy wants one.
// The file is command.g_FlashVersionCfgFileName and the policy command.g_iFlashMode.
#pragma once

#include <cstdint>

namespace kavu {

struct DeviceRecord;

// 0; 331 when nothing was due, 332 when all failed, 333 when some did; 330 or 8.
int updateFlashWizardAllHBAs();
// 331, 334 without an entry, 330, 286, or the result of the update.
int updateFlashWizardSingleHBA(const DeviceRecord& port);
// For an OEM's update package: writes every port that has an entry, and only traces its outcome.
int OUPupdateFlashWizard(uint16_t disable_reset);

}  // namespace kavu
