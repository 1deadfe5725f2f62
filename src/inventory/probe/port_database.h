#pragma once

#include "inventory/records.h"

namespace kavu {

// Merges the firmware's port database into the port's target list. The result is that of the last
// failed query or probed target: 0 or -1.
int RetrievePortSummaryForDevice(const DeviceRecord& port);

}  // namespace kavu
