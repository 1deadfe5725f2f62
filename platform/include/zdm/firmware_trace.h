// What a port's firmware tells about itself: its event trace and its serdes tuning.
#pragma once

#include "zdm/types.h"

extern "C" {

// `size` holds the room in `buffer`, and receives the length of the trace.
zdm::Status ZDGetTraceBuffer(zdm::Handle handle, void* buffer, uint32_t* size);
zdm::Status ZDReadSerdesParams(zdm::Handle handle, char* text, uint32_t size);
}
