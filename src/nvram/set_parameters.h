// The command that writes the parameter changes of User_NVRam_Entry.
#pragma once

#include "nvram/parameters.h"

namespace kavu {

// 0; 8 without a port; 7; 60 or 65 for a refused request; 81; 82.
int SetAdapterNVRAM(DeviceRecord* port, NvramSet which = NvramSet::kCurrent);

// The result of the last port that failed. A refused request counts only if no port was updated.
int SetAllAdapterNVRAM(NvramSet which = NvramSet::kCurrent);

}  // namespace kavu
