// The layout of a whole image file of the chips before the converged ones: four areas of the
// same size, and what the third and the fourth begin with.
#pragma once

#include <cstddef>

namespace kavu {

inline constexpr size_t kWholeImageAreaSize = 0x40000;
inline constexpr size_t kWholeImageSize = 4 * kWholeImageAreaSize;
inline constexpr size_t kFirmwareInWholeImage = 2 * kWholeImageAreaSize;
inline constexpr size_t kEdcInWholeImage = 3 * kWholeImageAreaSize;
// The flash of the 8 Gb chips, the largest that any of these chips has: no file for them is larger.
inline constexpr size_t kLargestClassicFlash = 2 * kWholeImageSize;

}  // namespace kavu
