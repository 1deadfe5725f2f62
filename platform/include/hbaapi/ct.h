// Requests to the fabric's servers through the Common HBA API. A reject is an answer like any
// other.
#pragma once

#include "hbaapi/hbaapi.h"

extern "C" {

hba::Status HBA_SendCTPassThru(hba::Handle handle, const void* request, uint32_t request_size,
                               void* response, uint32_t response_size);
// Sends from the port with this name. `response_size` gives the room and receives the length.
hba::Status HBA_SendCTPassThruV2(hba::Handle handle, hba::Wwn port_name, const void* request,
                                 uint32_t request_size, void* response, uint32_t* response_size);
}
