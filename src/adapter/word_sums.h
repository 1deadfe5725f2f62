// The additive checksums of flash blocks, and the helpers that take their words apart.
#pragma once

#include <cstdint>

#include "frame/bytes.h"

namespace kavu {

// Stores at `offset` the value that makes the block's 32-bit words sum to 0, and returns it.
uint32_t CoreCalculateChecksum32(ByteWriter block, size_t offset);
// 0 when the block's 32-bit words sum to 0, else -1.
int CoreValidateChecksum32(ByteView block);

// The complement of the sum of the first 16-bit words, or of as many as there are.
uint16_t HLPR_Sum16(ByteView block, size_t words);
// HLPR_Sum16, but 0 for no words. A sealed table gives 0.
uint16_t CalculateChksum(ByteView block, size_t words);
// Only traces the sum of the first 32-bit words, or of as many as there are. Always 0.
int HLPR_Sum32(ByteView block, size_t words);

constexpr uint32_t HLPR_GetDoubleWord(uint16_t low, uint16_t high) {
  return uint32_t{high} << 16 | low;
}
// The bytes of a word, from the least significant.
constexpr uint8_t HLPR_GetByte0(uint32_t word) { return static_cast<uint8_t>(word); }
constexpr uint8_t HLPR_GetByte1(uint32_t word) { return static_cast<uint8_t>(word >> 8); }
constexpr uint8_t HLPR_GetByte2(uint32_t word) { return static_cast<uint8_t>(word >> 16); }
constexpr uint8_t HLPR_GetByte3(uint32_t word) { return static_cast<uint8_t>(word >> 24); }
// The big-endian word at `offset`; 0 past the end.
inline uint32_t HLPR_BEndian4(ByteView bytes, size_t offset) {
  return bytes.Be32(offset).value_or(0);
}

}  // namespace kavu
