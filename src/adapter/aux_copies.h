// The components that have two copies from Zolt on, and the words that name the copy in force.
#pragma once

#include <cstdint>
#include <string>

#include "adapter/active_regions.h"
#include "adapter/image_status.h"

namespace kavu {

// One component with two copies: its bit in an aux record, its flag among the active regions,
// and the names that the reports give it.
struct AuxRow {
  AuxComponent component;
  uint8_t ActiveRegionsRecord::*flag;
  const char* label;
  const char* element;
  bool in_older_xml = true;
};

inline constexpr AuxRow kAuxRows[] = {
    {kAuxBoardConfig, &ActiveRegionsRecord::ActiveBoardConfig, "FC Board Config", "ActiveFBC"},
    {kAuxVpdNvram, &ActiveRegionsRecord::ActiveVpdNvram, "NVRAM/VPD", "ActiveVpdNVRam"},
    {kAuxNpivConfig01, &ActiveRegionsRecord::ActiveNpivConfig01, "NPIV 0,1", "ActiveNPIV01"},
    {kAuxNpivConfig23, &ActiveRegionsRecord::ActiveNpivConfig23, "NPIV 2,3", "ActiveNPIV23"},
    {kAuxNvmeParameters, &ActiveRegionsRecord::ActiveNVMeParameters, "NVMe Parameters",
     "ActiveNVMeParameters", false},
};

// A sentence that names the copy in force of each component whose copy `now` has otherwise than
// `before`, leaving out the AuxComponent bits of `unnamed`; empty when none moved.
std::string MovedCopiesText(const ActiveRegionsRecord& before, const ActiveRegionsRecord& now,
                            uint8_t unnamed = 0);

}  // namespace kavu
