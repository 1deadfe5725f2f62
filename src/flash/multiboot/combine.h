// Builds the update buffer: of all the components in an image file, those for one adapter, each at
// its own offset and fitted to the adapter, behind a copy of the layout table with a new time
// stamp.
#pragma once

#include <span>

#include "adapter/subsystem_info.h"
#include "flash/image/layout_table.h"

namespace kavu {

// What becomes of each region code in one generation.
struct Combiner;
extern const Combiner kGlennorCombiner;
extern const Combiner kR7NCombiner;
extern const Combiner kKesraCombiner;
extern const Combiner kPavonCombiner;
extern const Combiner kFennoCombiner;
extern const Combiner kZoltCombiner;

// `update` is as large as `image`, and zero. 0, or the code of the first component that lies
// outside the image or cannot be fitted. A component that the generation does not know is left out.
int CombineImageComponentsInBuffer(const Combiner& combiner, ByteWriter update, ByteView image,
                                   std::span<const ILTRegionEntry> entries, uint16_t card_type,
                                   const SubSystemInfo& adapter);

}  // namespace kavu
