// The names of the switches around a port. Each query returns the device API's status, or -1. A
// reject is no failure, and leaves the output as it was.
#pragma once

#include <cstdint>

#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;

// The switch with the lowest domain id; zero when the fabric lists none.
int CoreGetPrincipalFabricWWN(const DeviceRecord& port, Wwn& name);
// The switch in whose domain the port is; zero when none of those listed is.
int CoreGetAttachedSwitchFabricWWN(const DeviceRecord& port, Wwn& name);
int CoreGetSwitchDomainID(const DeviceRecord& port, const Wwn& element, uint8_t& domain);

// The name of the switch port that the port is plugged into.
int CoreGetAdjacentFabricWWN(const DeviceRecord& port, Wwn& name);
// The port's own name as the name server has it.
int CoreGetAdjacentAdapterPortName(const DeviceRecord& port, Wwn& name);

// Stores the principal and the adjacent name in every record of the core list.
int CoreUpdateFabricWWN();

enum DestinationType : int {
  kDestinationUnknown = 0,  // the fabric did not answer
  kDestinationTarget = 2,
  kDestinationFabricController = 3,
};
DestinationType CoreGetDestinationAddressType(const DeviceRecord& port, const Wwn& name);

}  // namespace kavu
