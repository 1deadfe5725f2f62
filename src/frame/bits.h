// Bits, byte order and integer widths.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "frame/bytes.h"

namespace kavu {

// The index of the highest set bit; 0 for 0.
constexpr int GetMSB(uint32_t value) { return std::bit_width(value | 1) - 1; }
constexpr int Sign(int64_t value) { return (value > 0) - (value < 0); }

// The two low bytes exchanged; swapshort extends the sign of the result.
constexpr uint16_t swapData(uint32_t value) { return __builtin_bswap16(value & UINT16_MAX); }
constexpr int32_t swapshort(uint16_t value) { return static_cast<int16_t>(swapData(value)); }
constexpr uint32_t swapint(uint32_t value) { return __builtin_bswap32(value); }
// Reverses the bytes in place.
void Chg_Endian(ByteWriter bytes);

// Bit 0 to 7, or to 15 when `wide`, as 0 or 1, traced; -1 for any other bit.
int findbit(uint32_t value, int bit, bool wide = false);
// A bit beyond the word is never set.
constexpr uint64_t BitMask(unsigned bit) { return bit < 64 ? uint64_t{1} << bit : 0; }
constexpr void bit_set(uint64_t& word, unsigned bit) { word |= BitMask(bit); }
constexpr void bit_clr(uint64_t& word, unsigned bit) { word &= ~BitMask(bit); }
constexpr bool bit_tst(uint32_t word, unsigned bit) { return (word & BitMask(bit)) != 0; }
// With bits 0 to `last` complemented.
constexpr uint32_t ReverseBits(uint32_t value, int last) {
  return last < 0 ? value : static_cast<uint32_t>(value ^ (BitMask(last + 1U) - 1));
}

// An IEEE 754 bit pattern, with the largest finite value in place of infinity and NaN.
float intBitsToFloat(uint32_t bits);

// `value` as a narrower type, unless it is above `kMost`.
template <typename To, uint64_t kMost>
constexpr std::optional<To> Narrow(uint64_t value) {
  if (value > kMost) return std::nullopt;
  return static_cast<To>(value);
}
inline constexpr auto CoreUnIntPtrToLong = Narrow<int32_t, INT32_MAX>;
inline constexpr auto UnIntPtrToLong = Narrow<int32_t, INT32_MAX>;
inline constexpr auto CoreUnInt64PtrToULong = Narrow<uint32_t, INT32_MAX>;
// The low byte of a 16-bit value that is not negative.
inline constexpr auto CoreUnShortPtrToUnsignedChar = Narrow<uint8_t, INT16_MAX>;

// The low bits of `value`.
template <typename To>
constexpr To LowBits(uint64_t value) {
  return static_cast<To>(value);
}
inline constexpr auto CoreUnIntPtrToUnsignedShort = LowBits<uint16_t>;
inline constexpr auto CoreIntPtrToShort = LowBits<int16_t>;
inline constexpr auto CoreUnIntPtrToUnsignedChar = LowBits<uint8_t>;
inline constexpr auto IntegerToUChar = LowBits<uint8_t>;
constexpr uint64_t CoreUnInt64PtrToUnsignedInt64(uint32_t value) { return value; }

template <typename T>
constexpr T CoreNeutralize(T value) {
  return value;
}

}  // namespace kavu
