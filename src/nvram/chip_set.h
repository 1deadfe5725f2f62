// The sets of chip types that the NVRAM tables share.
#pragma once

#include "inventory/chip_set.h"

namespace kavu {

inline constexpr ChipSet kChipsUpTo2Gb = ChipSet::Before(kChip5422);
// Those that Get4GbAnd8GbKTRType takes for the 2 Gb generation.
inline constexpr ChipSet kFirstGeneration =
    kChipsUpTo2Gb |
    ChipSet{kChip8000, kChip8020, kChip8022, kChip8023, kChip8030, kChip8032, kChip8033};
// The plain Fibre Channel chips of 16 Gb/s and more.
inline constexpr ChipSet kFastFcChips = {kChip2031, kChipFenno, kChipZolt};

}  // namespace kavu
