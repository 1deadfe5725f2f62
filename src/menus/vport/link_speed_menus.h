// One link speed for all of a port's targets, or a speed for each.
#pragma once

namespace kavu {

struct DeviceRecord;

// 0 without a port.
int TargetLinkSpeedMenu(DeviceRecord* port);

}  // namespace kavu
