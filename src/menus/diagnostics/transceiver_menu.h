// The "Transceiver Details" menu, an item of a port's diagnostics menu.
#pragma once

namespace kavu {

struct DeviceRecord;

// Without a port the items report on all ports. -7 for the previous menu, else -4 or -3.
int HBA_DMI_MENU_Display(DeviceRecord* port);

}  // namespace kavu
