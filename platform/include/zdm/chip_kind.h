// The driver's own code for a chip.
#pragma once

#include <cstddef>

namespace zdm {

// Where the ChipProperty has its 16 bits. They are 0 when the driver has no code for the chip.
inline constexpr size_t kChipKindOffset = 26;

}  // namespace zdm
