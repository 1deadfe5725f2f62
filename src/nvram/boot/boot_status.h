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

}  // namespace kavu
