#pragma once

namespace kavu {

struct DeviceRecord;

// Showing and changing which LUNs of the bound targets are enabled.
int SelectiveLUNsMenu(DeviceRecord* port);

}  // namespace kavu
