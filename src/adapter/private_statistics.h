// The counters that the firmware keeps for itself.
#pragma once

#include <array>
#include <cstdint>

namespace kavu {

struct DeviceRecord;

using FwPrivateStats = std::array<uint32_t, 62>;

// 0, or -1 when the read fails or the chip is older than Fenno.
int CoreGetAdapterFwPrivateStatsData(const DeviceRecord& port, FwPrivateStats& statistics);

}  // namespace kavu
