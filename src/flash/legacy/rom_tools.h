// Aids for looking into option ROM files. They tell only the logs.
#pragma once

#include <string>

#include "frame/bytes.h"

namespace kavu {

// Logs where each image of the file's chain lies. 0, or 1 when the file cannot be opened.
int scanOptionROMFile(const std::string& path);
// The same for a buffer: 0, or 22 or 23 where the chain is broken.
int ReadImagePciHeader(ByteView chain);

// Writes the buffer to a file and fills it anew from there. 0, 170 or 1.
int dumpFlashBufferToFile(ByteWriter buffer, const std::string& path);

}  // namespace kavu
