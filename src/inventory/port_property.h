#pragma once

#include "inventory/records.h"
#include "zdm/status.h"

namespace kavu {

// Reads the port property into the record, which a failed read leaves as it was. Unlike
// GetHBADevicePortStatus it does not touch DeviceStatus.
inline zdm::Status RefreshPortProperty(DeviceRecord& port) {
  zdm::PortProperty property{};
  const zdm::Status status = ZDGetHbaDevicePortProperty(port.handle, 0, &property);
  if (status == zdm::kOk) port.DevicePortProperty = property;
  return status;
}

}  // namespace kavu
