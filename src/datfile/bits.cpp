#include "datfile/bits.h"

namespace kavu::datfile {
namespace {

// The bytes that a field touches, read as one little-endian number.
struct Window {
  Window(size_t position, size_t width)
      : offset(position / kBitsInByte),
        shift(position % kBitsInByte),
        size((shift + width + kBitsInByte - 1) / kBitsInByte),
        mask(((uint64_t{1} << width) - 1) << shift) {}

  size_t offset;
  size_t shift;
  size_t size;
  uint64_t mask;
};

}  // namespace

std::optional<uint32_t> GetBits(ByteView image, size_t position, size_t width) {
  if (width == 0) return 0;
  const Window window(position, width);
  const auto bytes = image.Number(window.offset, window.size, Endian::kLittle);
  if (!bytes) return std::nullopt;
  return static_cast<uint32_t>((*bytes & window.mask) >> window.shift);
}

bool PutBits(ByteWriter image, size_t position, size_t width, uint32_t value) {
  if (width == 0) return true;
  const Window window(position, width);
  const auto bytes = image.Number(window.offset, window.size, Endian::kLittle);
  if (!bytes) return false;
  const uint64_t field = (uint64_t{value} << window.shift) & window.mask;
  return image.PutNumber(window.offset, window.size, Endian::kLittle,
                         (*bytes & ~window.mask) | field);
}

}  // namespace kavu::datfile
