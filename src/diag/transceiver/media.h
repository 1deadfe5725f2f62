// The short account of what a transceiver is.
#pragma once

#include "frame/bytes.h"

namespace kavu {

// With `show_maker_line` they also say whether the module is one of Corvane's own.
void PrintMediaInformation(ByteView image, bool show_maker_line);
void XML_PrintMediaInformation(ByteView image, bool show_maker_line);

}  // namespace kavu
