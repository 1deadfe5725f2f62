// Requests to the fabric's servers, as FC-GS lays them out.
#pragma once

#include "zdm/types.h"

// A reject is an answer like any other, but some drivers report it as kCtRejected.
extern "C" zdm::Status ZDSendCTPassThru(zdm::Handle handle, const void* request,
                                        uint32_t request_size, void* response,
                                        uint32_t response_size);
