// The QoS level of each LUN of a target, in the firmware and in flash.
#pragma once

#include "adapter/region_restore.h"
#include "zdm/lun_qos.h"

namespace kavu {

struct DeviceRecord;

using LunQosData = zdm::LunQos;

// What every function here returns while LUN QoS is off, or cannot be asked about.
inline constexpr int kCoreLunQosOff = -52;
// 0 when it is on.
int CoreIsLunQoSEnable(const DeviceRecord& port);

// Read or set the levels of the target that `data` names. 0, or -1 with nothing changed. When the
// adapter refuses the levels, a read of them gives `held`: the new levels, the old, or other ones.
int CoreGetTargetLunQoSData(const DeviceRecord& port, LunQosData& data);
int CoreSetTargetLunQoSConfig(const DeviceRecord& port, const LunQosData& data,
                              Held* held = nullptr);

inline constexpr int kCoreWriteFailed = -19;
// Saves the levels of all the port's targets in the flash region of a physical port, from 1.
// 0, kCoreNoMemory, kCoreReadFailed (also when a target's levels cannot be read, with nothing
// written), or kCoreWriteFailed, which is also for too many targets and a region that does not read
// back as written.
int CoreSaveTargetLunQoSConfig(const DeviceRecord& port, int physical_port);
// The same; after a write that did not read back as written, `in_force` says what the region holds.
int CoreSaveTargetLunQoSConfig(const DeviceRecord& port, int physical_port, const char*& in_force);

}  // namespace kavu
