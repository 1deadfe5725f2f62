// The monitor of the buffer-to-buffer credits that a port has lost.
#pragma once

#include "adapter/private_statistics.h"

namespace kavu {

// The result of its last reading; 136 for a chip that keeps no such counts.
int StartAdapterGetBBCRStats(DeviceRecord& port);
int CreateGetBBCreditStatsThread(DeviceRecord& port);

// The screen form of a reading.
void PrintHBABBCRHeader();
void PrintHBABBCreditStats(DeviceRecord& port, const FwPrivateStats& statistics);

}  // namespace kavu
