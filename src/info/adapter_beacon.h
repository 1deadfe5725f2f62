// The LED by which a technician finds a port. States are zdm::kBeaconOn, kBeaconOff and these two.
#pragma once

#include <cstdint>

#include "zdm/status.h"

namespace kavu {

struct DeviceRecord;

inline constexpr uint32_t kBeaconStateUnsupported = zdm::kNotSupported;
inline constexpr uint32_t kBeaconStateUnknown = zdm::kFailed;

inline constexpr int kBeaconRefused = 242;
inline constexpr int kBeaconNotSupported = 243;

// Show and toggle the beacon, going by the state that discovery found.
int DisplayBeaconStatusOfSingleHBA(const DeviceRecord& port);
int SetAdapterBeacon(const DeviceRecord& port);

// Asks the adapter, and returns the device API's status.
int GetAdapterBeaconStatus(const DeviceRecord& port, uint32_t& state);
// Asks the adapter, and switches the beacon when `mode` is its opposite state. Prints nothing.
int UpdateAdapterBeacon(const DeviceRecord& port, uint32_t mode);

}  // namespace kavu
