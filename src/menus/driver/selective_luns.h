#pragma once

namespace kavu {

struct DeviceRecord;

// Showing and changing which LUNs of the bound targets are enabled.
int SelectiveLUNsMenu(DeviceRecord* port);

// This menu needs no setting up.
inline int SELECTIVE_LUNS_MENU_Init() { return 0; }

}  // namespace kavu
