// The menu of the host's FC encryption configuration.
#pragma once

namespace kavu {

struct DeviceRecord;

// The configuration is the host's, so the port does not matter.
int AdapterEDifConfigurationMenu(DeviceRecord* port);

}  // namespace kavu
