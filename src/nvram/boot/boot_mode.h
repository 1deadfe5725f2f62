// Which kind of boot settings a command or a menu is about.
#pragma once

#include <cstdint>

namespace kavu {

inline constexpr uint8_t kBootModeBios = 1;
inline constexpr uint8_t kBootModeUefi = 2;
inline constexpr uint8_t kBootModeNvme = 4;

// UEFI and NVMe add to each other and replace BIOS; BIOS replaces both. Other values do nothing.
// The mode outlives the command line that set it.
void SetBfsConfigMode(uint8_t mode);
uint8_t GetBfsConfigMode();

inline bool IsBiosBootMode() { return GetBfsConfigMode() == kBootModeBios; }
// Whether the mode is, or includes, UEFI or NVMe.
inline bool HasBootMode(uint8_t mode) { return (GetBfsConfigMode() & mode) != 0; }

}  // namespace kavu
