// Showing, setting and saving the QoS levels of a target's LUNs. Each reports its own end.
#pragma once

#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;

inline constexpr int kLunQoSReadFailed = 106;
inline constexpr int kLunQoSWriteFailed = 107;
inline constexpr int kLunQoSSaveFailed = 108;
inline constexpr int kLunQoSUnsupported = 109;

// The LUNs of the requests, or all when there are none.
int DisplayTargetLunQoSConfig(const DeviceRecord& port, const Wwn& target);
// Gives the firmware the levels of the requests.
int SetTargetLunQoSConfig(const DeviceRecord& port, const Wwn& target);
// Writes the levels of all the port's targets to flash.
int SaveTargetLunQoSConfig(const DeviceRecord& port);

}  // namespace kavu
