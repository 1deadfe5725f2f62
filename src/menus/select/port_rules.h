// Which ports each of the port lists lets the user choose.
#pragma once

#include <cstdint>

#include "menus/select/ports.h"

namespace kavu {

// For the plain list.
bool PassesTypeOption(const DeviceRecord& port, uint8_t option, bool include_virtual_ports);
// For the list with modes. `port_number` is that of the last port that has an adapter entry.
bool PassesMode(const DeviceRecord& port, uint32_t mode, int port_number);
// For the flash update list. `position` is the port's update status.
bool PortSuitsTask(const DeviceRecord& port, FlashTask task, int position);
// For the card list, of a card's first port.
bool CardSuitsTask(const DeviceRecord& port, FlashTask task);

}  // namespace kavu
