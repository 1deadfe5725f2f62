// The questions that a command asks before it takes a port's link away.
#pragma once

namespace kavu {

struct DeviceRecord;

// Whether the port is set to boot from a Fibre Channel device that is there.
bool GetFCBootConfigInfo(DeviceRecord& port);

// Whether any physical port of the card may boot from the SAN. Never so when an update is forced.
bool IsConfigureToBootFromSAN(DeviceRecord& port);

// A question that only other platforms answer.
inline int CheckBootTargetID() { return 0; }

}  // namespace kavu
