/*
 * Keeps the beacon setting in the port's saved state: an update writes it there and a query reads
 * it back, together with the QoS fields of the virtual port.
 */
#include "zdm/beacon.h"

#include "sim/call.h"

namespace sim {

extern "C" zdm::Status ZDGetBeaconControl(zdm::Handle handle, zdm::BeaconControl* control) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    const Port& port = call.port();
    // The saved setting comes first, then the description's "beacon", then off.
    const uint32_t state = port.state.Number("beacon", port.spec["beacon"].Number(zdm::kBeaconOff));
    *control = {.state = state, .qos_value = port.vport.qos_value, .qos_type = port.vport.qos_type};
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDUpdateBeaconControl(zdm::Handle handle, uint32_t state) {
  return Serve(__func__, handle, {Hex("state", state)}, [&](const Call& call) {
    if (state != zdm::kBeaconOn && state != zdm::kBeaconOff) return zdm::kInvalidParameter;
    call.port().state.SaveNumber("beacon", state);
    return zdm::kOk;
  });
}

}  // namespace sim
