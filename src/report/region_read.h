// The words for a flash region that could not be read, so that no command that stops on one ends
// without saying why.
#pragma once

#include <cstdint>

#include "report/outcome.h"

namespace kavu {

struct DeviceRecord;

// The records that say which copy of a region the adapter uses could not be read: no copy is taken
// for that one, and nothing is written.
inline constexpr char kNoActiveRegionsText[] = "Failed to get adapter active regions!";
// That, with `result`.
Outcome ActiveRegionsUnreadable(int result);

// "Unable to validate flash layout tables of HBA 0 (model)!", with kLayoutUnreadable as its result.
Outcome FlashLayoutUnreadable(const DeviceRecord& port);

// By what the region readers of adapter/flash_regions.h answer: the layout, memory, or the region
// itself (absent or unreadable). The result is `status`.
Outcome RegionReadFailure(const DeviceRecord& port, uint32_t region, int status);

}  // namespace kavu
