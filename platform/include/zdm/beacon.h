// The beacon LED of a port.
#pragma once

#include "zdm/types.h"

namespace zdm {

// Beacon states. A port without a beacon reports the value of kNotSupported.
inline constexpr uint32_t kBeaconOn = 0x01ED0017;
inline constexpr uint32_t kBeaconOff = 0x01ED00FF;

struct BeaconControl {
  uint32_t state;
  uint32_t qos_value;  // of a virtual port: its priority or bandwidth percentage
  uint32_t qos_type;   // 0 priority, 1 bandwidth
};
static_assert(sizeof(BeaconControl) == 12);

}  // namespace zdm

extern "C" {

zdm::Status ZDGetBeaconControl(zdm::Handle handle, zdm::BeaconControl* control);
zdm::Status ZDUpdateBeaconControl(zdm::Handle handle, uint32_t state);
}
