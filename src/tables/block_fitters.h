// Makes a configuration block of the Zolt chip one adapter's: stores its subsystem ids and seals
// the block over the length that it states. 0, or 22 for a wrong signature or a block that ends
// past its buffer.
#pragma once

#include "tables/builder.h"

namespace kavu {

int UpdateFWAPreloadBuffer(ByteWriter block, SubsystemIds ids);
// Fits the board part and then the serdes part.
int UpdateFBCBuffer(ByteWriter block, SubsystemIds ids);
int UpdatePEPBrdCfgBuffer(ByteWriter block, SubsystemIds ids);

}  // namespace kavu
