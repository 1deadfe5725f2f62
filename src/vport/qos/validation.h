// The checks before a virtual port's priority or share changes. Those that pass also make the
// change in the bandwidth list and the adapter entries.
#pragma once

#include <cstdint>

#include "vport/qos/requests.h"

namespace kavu {

// The share of the line rate that `gbps` is, rounded down and at most INT16_MAX.
int SpeedToPercentage(uint32_t port_speed, float gbps);

// 0; 10 when the port is in no list; 374 to 378. `taken` is as for SetPercentBwFor.
int ValidateQoSTypeAndValue(const Wwn& wwpn, int type, int value, bool& taken);
// The largest share that the port may have now; 0 when that cannot be told.
int GetMaxQoSBandWidthValue(const Wwn& wwpn, int type);

// Checks a request against the physical port, and turns its speed into a percentage. A locked port
// gives 291, and the request then loses its type.
int ValidateQoSvPortUpdateOptions(const DeviceRecord& physical, QoSvPortRequest& request,
                                  bool& type_changed);
// The check of the menus; -1 when the port is in no list.
int AutoAdjustAndUpdateQoS(const AdapterEntry& vport, int type, int value, bool& taken);
// Gives the port the value, and every listed port the type. The result names the last misfit.
int ValidateAndAdjustQoSList(const AdapterEntry& vport, int type, int value);

}  // namespace kavu
