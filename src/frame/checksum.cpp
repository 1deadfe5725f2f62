#include "frame/checksum.h"

#include <endian.h>

#include <array>
#include <climits>

#include "frame/log.h"

namespace kavu {
namespace {

template <typename Word>
Word SumOfWords(ByteView block) {
  static_assert(BYTE_ORDER == LITTLE_ENDIAN);
  Word sum = 0;
  for (size_t at = 0; block.Has(at, sizeof(Word)); at += sizeof(Word)) {
    Word word;
    std::memcpy(&word, block.data() + at, sizeof word);
    sum += word;
  }
  return sum;
}

// Clears `cleared` bytes at `index`, and finds the word that brings the sum of `summed` to 0.
template <typename Word>
Word Seal(ByteWriter block, size_t index, size_t cleared, ByteView summed, bool write) {
  const ByteWriter field = block.Clip(index, cleared);
  Trace("ComputeDataChecksum: checksum index=%zu, clearing %zu bytes", index, field.size());
  field.Fill(0);
  const auto checksum = static_cast<Word>(-SumOfWords<Word>(summed));
  if (write) block.PutNumber(index, sizeof checksum, Endian::kLittle, checksum);
  return checksum;
}

constexpr auto CRC32_table = [] {
  constexpr uint32_t kReflectedPolynomial = 0xEDB88320;
  std::array<uint32_t, UINT8_MAX + 1> table{};
  for (uint32_t byte = 0; byte < table.size(); ++byte) {
    uint32_t crc = byte;
    for (int bit = 0; bit < CHAR_BIT; ++bit)
      crc = (crc >> 1) ^ (crc & 1 ? kReflectedPolynomial : 0);
    table[byte] = crc;
  }
  return table;
}();

}  // namespace

uint8_t Sum8(ByteView block) { return SumOfWords<uint8_t>(block); }

uint16_t Sum16(ByteView block) { return SumOfWords<uint16_t>(block); }

uint32_t Sum32(ByteView block) { return SumOfWords<uint32_t>(block); }

uint8_t ComputeChecksum8(ByteWriter block, size_t index, bool write) {
  return Seal<uint8_t>(block, index, ByteView::kToEnd, block.Clip(0, block.size() - 1), write);
}

uint16_t ComputeChecksum16(ByteWriter block, size_t index, bool write) {
  return Seal<uint16_t>(block, index, sizeof(uint16_t), block, write);
}

uint32_t ComputeChecksum32(ByteWriter block, size_t index, bool write) {
  const auto checksum = Seal<uint32_t>(block, index, sizeof(uint32_t), block, write);
  Trace("ComputeDataChecksum: realchecksum=0x%x", -checksum);
  Trace("ComputeDataChecksum: ~realchecksum=0x%x", checksum);
  return checksum;
}

uint32_t VerifyChecksum32(ByteView block, size_t index) {
  Trace("VerifyChecksum32: Current check sum: 0x%x", block.U32(index).value_or(0));
  const uint32_t sum = Sum32(block);
  if (sum != 0) Trace("VerifyChecksum32: Not equal 0!");
  return sum;
}

uint32_t GetCRC32Sum(ByteView bytes) {
  uint32_t crc = UINT32_MAX;
  for (const uint8_t byte : bytes) crc = (crc >> CHAR_BIT) ^ CRC32_table[(crc ^ byte) & UINT8_MAX];
  return ~crc;
}

}  // namespace kavu
