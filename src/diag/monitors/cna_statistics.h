// The monitor of the Ethernet counters of a converged port.
#pragma once

#include "frame/bytes.h"

namespace kavu {

struct DeviceRecord;

// Clears `buffer` and reads the chip's counters into it. 0, or the chip request's failure.
int GetCnaStatisticsInfo(DeviceRecord& port, ByteWriter buffer);

// The monitor. The result is that of its last sample.
int StartGetCnaStatisticsData(DeviceRecord& port);
int CreateThreadForCnaStatistics(DeviceRecord& port);

// Whether a sample is being printed just now.
bool IsPrintingCnaStatistics();

}  // namespace kavu
