// Bytes as rows of sixteen, in hex and as characters.
#pragma once

#include "frame/bytes.h"

namespace kavu {

// As part of a report.
void HexDump(ByteView bytes);
// Through CorePrint.
void CoreHexDump(ByteView bytes);

}  // namespace kavu
