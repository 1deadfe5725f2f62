// Filling the core list from the device API.
#pragma once

#include <cstdint>

#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;

// Whether discovery looks at targets and LUNs (1) or only at ports (0). Only the low byte of a new
// value counts, and only when it is 0 or 1.
int CoreGetTargestLUNDiscoveryOption();
void CoreSetTargestLUNDiscoveryOption(int value);

// Opens every instance and appends its port to the core list. No failure ends it; always 0.
int CoreInitializeDevices();
// Reads one opened port and appends it, or closes it when it is a duplicate.
void CreateNewZDMDevice(uint32_t handle, uint32_t instance);
// Rebuilds the core list. A port that was down is still known to have been.
int CoreReinitializeDevices();

// Drops the fabric view and, when fabric scanning is on, has it rebuilt. Always 0.
int OSSUpdateCoreDevices();
// Reads the scanning switch anew and rescans; -1 when scanning is off.
int DRELUpdateCoreDevices();

struct TargetIdentity {
  Wwn wwnn;
  Wwn wwpn;
  PortId port_id;
};
// Lets a new target take an old one's place in the driver, then rebuilds the core list. 0 or -1.
int CoreTargetDeviceReplacement(const DeviceRecord& port, const TargetIdentity& old_target,
                                const TargetIdentity& new_target);

// Makes the targets whose beacon is on blink. The status of the last command sent.
int CoreHandleTargetBeacon();

}  // namespace kavu
