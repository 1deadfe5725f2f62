#pragma once

namespace kavu {

struct DeviceRecord;

// Which targets the driver presents and how it binds them. Going back gives the host -5.
int DriverParametersMenu(DeviceRecord* port);

}  // namespace kavu
