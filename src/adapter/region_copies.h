// Maps a region code to one of its two copies. Each mapping knows its own set of regions, and
// returns any other code unchanged.
#pragma once

#include <cstdint>
#include <optional>

#include "adapter/active_regions.h"
#include "adapter/region_restore.h"

namespace kavu {

// The copy that the adapter uses; the secondary one when the active regions cannot be determined.
uint32_t CoreGetActiveRegion(const DeviceRecord& port, uint32_t region);
// The copy that the adapter uses, or nothing when the records that say so cannot be read: what
// writes or shows a copy takes this, as the other copy may be the one in force.
std::optional<uint32_t> ReadActiveCopy(const DeviceRecord& port, uint32_t region);
// The same for active regions that are known already.
uint32_t ActiveCopyOf(uint32_t region, ChipType chip, const ActiveRegionsRecord& active);
// The copy that an update writes, given a primary code.
uint32_t CoreGetAlternateRegion(uint32_t region, const ActiveRegionsRecord& active);

// The copy of a primary code in image set 1 or 2.
uint32_t GetActiveRegionNumber(uint32_t region, int set);
// The same for the components of a Fenno image.
uint32_t GetFennoFlashImageILTRegion(uint32_t region, int set);
// GetActiveRegionNumber for the set that the primary record's mark alone selects. On failure,
// kRegionUnreadable, `active_copy` is `region`.
int GetActiveRegionNumberFromHBA(const DeviceRecord& port, uint32_t region, uint32_t& active_copy);

// What holds after a failed switch to the copy `written` of a primary code `region`, by the copy
// that the adapter uses now: the new settings, the previous ones, or kUnknown.
Held HeldAfterFailedSwitch(const DeviceRecord& port, uint32_t region, uint32_t written);
// Its words.
const char* InForceAfterFailedSwitch(const DeviceRecord& port, uint32_t region, uint32_t written);

}  // namespace kavu
