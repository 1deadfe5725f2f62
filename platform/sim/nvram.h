// The NVRAM of a port, which lives in a region of its card's flash.
#pragma once

#include "sim/machine.h"

namespace sim {

// The port's stored image: 256 bytes on the 1 and 2 Gb/s chips, else 512.
Bytes ReadNvram(const Port& port);
// The image that "restore defaults" finds for the port with this number.
Bytes DefaultNvram(const Card& card, uint32_t port_number);
// One of zdm::variable in the stored image, for areas whose behaviour depends on a parameter.
uint32_t NvramVariable(const Port& port, uint32_t variable);

}  // namespace sim
