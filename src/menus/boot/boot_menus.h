// The menus of booting from the SAN: the mode, and then its parameters or drives.
#pragma once

namespace kavu {

struct DeviceRecord;

// Asks for the mode only when the port has both. Going back gives VUMO_RETURN_TO_CURR_MENU, and
// so does a port that has neither.
int BootDeviceModeSelectionMenu(DeviceRecord* port);

}  // namespace kavu
