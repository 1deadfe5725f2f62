// Which personalities a Kesra board can take.
#pragma once

#include <cstdint>

namespace kavu {

struct DeviceRecord;

// The mask of a board that can be an FC adapter as well as a converged one.
inline constexpr uint8_t kDualPersonalityMask = 2;

// 0; 121 for another chip; or why the region could not be read.
int GetAdapterFeatureMask(const DeviceRecord& port, uint8_t& mask);

}  // namespace kavu
