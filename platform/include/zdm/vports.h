// Creating and deleting the virtual (NPIV) ports of a physical port.
#pragma once

#include "zdm/types.h"

extern "C" {

// Each name is 8 bytes. No options are defined.
zdm::Status ZDCreateVport(zdm::Handle handle, const uint8_t* node_name, const uint8_t* port_name,
                          uint32_t options, uint32_t* vport_id);
zdm::Status ZDDeleteVport(zdm::Handle handle, uint32_t vport_id);
}
