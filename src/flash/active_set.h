// The commands that show and switch the active image set, and the active copy of a component.
#pragma once

#include <cstdint>

#include "adapter/active_regions.h"
#include "adapter/aux_copies.h"

namespace kavu {

struct DeviceRecord;

// What SetAdapterActiveRegion takes in place of an AuxComponent to switch the image set.
inline constexpr uint8_t kWholeImageSet = 0;

// 0; -1 before Fenno; or why the records could not be read.
int DisplayAdapterActiveRegions(DeviceRecord& port);
// Makes set or copy 1 (primary) or 2 active: 0, 121, 203, 204, 286 or a core status.
int SetAdapterActiveRegion(const DeviceRecord& port, uint32_t set, uint8_t component);
// Makes the image set or the component's copy active that is not in `active`, and shows the
// progress. 0, 203 or 204.
int SwitchActiveCopy(const DeviceRecord& port, ActiveRegionsRecord active, uint8_t component);

}  // namespace kavu
