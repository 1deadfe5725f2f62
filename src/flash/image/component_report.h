// The lines in which the analysis of an image file shows one component.
#pragma once

#include "adapter/subsystem_info.h"
#include "flash/image/layout_table.h"
#include "flash/image/version_records.h"
#include "frame/bytes.h"

namespace kavu {

// Prints the entry, and records and prints the component's version. 0, or the negative code of a
// block that fails its test; that one's version line is printed all the same.
int GetFlashImageComponentVersion(const ILTRegionEntry& entry, ByteView image,
                                  FlashComponentsVersionRecord& versions,
                                  const SubSystemInfo& adapter);

}  // namespace kavu
