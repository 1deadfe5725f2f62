// The speed at which a port talks to one target. A code is the rate's decimal digits read as
// hexadecimal: 0x16 is 16 Gb/s.
#pragma once

#include "zdm/types.h"

extern "C" {

// kAdapterBusy asks for another try.
zdm::Status ZDGetTargetTLVQLinkSpeed(zdm::Handle handle, uint32_t port,
                                     const zdm::PortAddress* target, uint32_t* code);
zdm::Status ZDSetTargetTLVQLinkSpeed(zdm::Handle handle, uint32_t port, uint32_t count,
                                     const zdm::PortAddress* targets, uint32_t code);
}
