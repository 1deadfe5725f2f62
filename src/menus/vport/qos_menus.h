// The QoS of a port's virtual ports: switching it on and off, locks, priorities and shares.
#pragma once

namespace kavu {

struct DeviceRecord;

// After a change it offers to discover the adapters again, which ends the life of `port`.
int QoSMenu(DeviceRecord* port);

}  // namespace kavu
