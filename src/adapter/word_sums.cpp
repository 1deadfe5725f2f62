/*
 * Computes and checks the additive sums of flash blocks, with 32-bit words that total 0 and 16-bit
 * words whose complemented sum is the checksum.
 */
#include "adapter/word_sums.h"

#include "adapter/flash_status.h"
#include "frame/checksum.h"
#include "frame/log.h"

namespace kavu {

uint32_t CoreCalculateChecksum32(ByteWriter block, size_t offset) {
  CoreTrace("CoreCalculateChecksum32: size=%zu checksum=0x%X", block.size(),
            block.U32(offset).value_or(0));
  // The old checksum must not count towards the new one. If the other words sum to 0x10,
  // 0xFFFFFFF0 is stored and the total wraps to 0.
  block.PutU32(offset, 0);
  const uint32_t checksum = -Sum32(block);
  block.PutU32(offset, checksum);
  CoreTrace("CoreCalculateChecksum32: realchecksum=0x%X", checksum);
  return checksum;
}

int CoreValidateChecksum32(ByteView block) { return Sum32(block) == 0 ? 0 : kCoreFailure; }

uint16_t HLPR_Sum16(ByteView block, size_t words) {
  Trace("HLPR_Sum16: size=%zx ", words);
  // The complement is computed as an int, so the cast cuts it back to 16 bits: a sum of 0xFFFF
  // gives 0.
  const auto complement = static_cast<uint16_t>(~Sum16(block.Clip(0, words * sizeof(uint16_t))));
  Trace("HLPR_Sum16: return %x", complement);
  return complement;
}

uint16_t CalculateChksum(ByteView block, size_t words) {
  // Without this test, no words would give the complement of an empty sum, 0xFFFF.
  const uint16_t checksum = block.empty() || words == 0 ? 0 : HLPR_Sum16(block, words);
  Trace("CalculateChksum: Checksum=%x (%d)", checksum, checksum);
  return checksum;
}

int HLPR_Sum32(ByteView block, size_t words) {
  Trace("HLPR_Sum32: size=%zx ", words);
  Trace("HLPR_Sum32: return %x", Sum32(block.Clip(0, words * sizeof(uint32_t))));
  return 0;
}

}  // namespace kavu
