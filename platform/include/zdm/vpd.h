// The vital product data of a port.
#pragma once

#include "zdm/types.h"

// `size` holds the room in `buffer`, and is lowered to the bytes filled.
extern "C" zdm::Status ZDGetVpd(zdm::Handle handle, uint32_t port, void* buffer, uint32_t* size);
