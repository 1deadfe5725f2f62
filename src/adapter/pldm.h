// Firmware images that come wrapped in a DMTF PLDM firmware update package.
#pragma once

#include <cstddef>

#include "frame/bytes.h"

namespace kavu {

// The size of the package header, which lies within the image; 0 for any other image.
size_t CoreGetPLDMFwImageHeaderSize(ByteView image);
// Whether the image has such a header, whose fields are then logged.
bool CoreIsPLDMFwImage(ByteView image);

}  // namespace kavu
