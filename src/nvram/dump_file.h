// Saving raw bytes, such as NVRAM, a flash region or a transceiver's memory.
#pragma once

#include <string>

#include "frame/bytes.h"

namespace kavu {

// Writes the file and reads it back. 0; 1 when it cannot be written whole; 2 when it cannot be
// read back whole.
int DumpToFile(ByteView bytes, const std::string& path);

}  // namespace kavu
