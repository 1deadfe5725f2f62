// Writing the binding and masking marks of a port's targets and LUNs to the failover driver.
// Each returns 0 or kConfigurationNotSaved.
#pragma once

#include "failover/failover_api.h"

namespace kavu {

struct DeviceRecord;

// What the driver or its store refused, which the caller's family tells in its own result.
inline constexpr int kConfigurationNotSaved = -1;

// Replaces the port's stored LUN data and port summary.
int SaveLinuxDeviceConfiguration(const DeviceRecord& port);
inline int SaveDeviceConfiguration(const DeviceRecord& port) {
  return SaveLinuxDeviceConfiguration(port);
}
// Applies the marks to the driver's live data and writes that to `destination`.
int UpdateDeviceConfiguration(const DeviceRecord& port, FoSource destination);
// Saves and updates every port, then rebuilds the core list.
int ApplyDeviceConfiguration();

}  // namespace kavu
