// Results of the boot commands, beside those of frame/status.h.
#pragma once

#include "frame/status.h"

namespace kavu {

inline constexpr int kNoBootConfiguration = 88;  // the port's NVMe block is not valid
inline constexpr int kBootSettingsUnreadable = 90;
inline constexpr int kBadBootDevice = 95;
inline constexpr int kBootDefaultUnsupported = 96;
inline constexpr int kBootDeviceRepeated = 97;
inline constexpr int kNoRomBios = 99;
inline constexpr int kNvmeTargetInBiosMode = 321;

// Not a result: the NVMe boot drives of a change are in force, and its NVRAM switches are not.
// It is told as a failed write (82).
inline constexpr int kNvmeDrivesWithoutSwitches = 0x2000FFF1;

}  // namespace kavu
