// The menus of forward error correction and of buffer-to-buffer credit recovery.
#pragma once

namespace kavu {

struct DeviceRecord;

// Each stays until the user leaves it.
int AdapterFECConfigurationMenu(DeviceRecord* port);
int AdapterBBCreditConfigurationMenu(DeviceRecord* port);

}  // namespace kavu
