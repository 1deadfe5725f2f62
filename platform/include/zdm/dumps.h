// The dumps that the driver keeps after a firmware failure.
#pragma once

#include "zdm/types.h"

// `size` gives the room and receives the dump's size, also with kBufferTooSmall. With kDumpInFile
// the buffer receives the path of a compressed dump instead.
extern "C" {

// kNoDump when there is none.
zdm::Status ZDGetFwDump(zdm::Handle handle, uint32_t port, void* buffer, uint32_t* size);
// kNoMpiDump when there is none.
zdm::Status ZDGetMPIFwDump(zdm::Handle handle, uint32_t port, void* buffer, uint32_t* size);
}
