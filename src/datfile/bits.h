// Bit fields of an image. A position counts bits from the start, least significant bit first.
#pragma once

#include <cstdint>
#include <optional>

#include "frame/bytes.h"

namespace kavu::datfile {

constexpr size_t kBitsInByte = 8;
constexpr size_t kWidestNumber = 32;

// The field of `width` bits, at most 32, at `position`. Empty when it ends past the image.
std::optional<uint32_t> GetBits(ByteView image, size_t position, size_t width);

// Stores the low `width` bits of `value`. A field that ends past the image changes nothing.
bool PutBits(ByteWriter image, size_t position, size_t width, uint32_t value);

}  // namespace kavu::datfile
