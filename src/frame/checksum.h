// Checksums of adapter data. Words are little-endian; a last partial word is not counted.
#pragma once

#include <cstdint>

#include "frame/bytes.h"

namespace kavu {

// Plain sums, untraced. A sealed block sums to 0.
uint8_t Sum8(ByteView block);
uint16_t Sum16(ByteView block);
uint32_t Sum32(ByteView block);

// Clear the checksum field at `index` and return the value that makes the block sum to 0;
// with `write`, also store it there. The 8-bit form clears from `index` to the end.
uint8_t ComputeChecksum8(ByteWriter block, size_t index, bool write);
uint16_t ComputeChecksum16(ByteWriter block, size_t index, bool write);
uint32_t ComputeChecksum32(ByteWriter block, size_t index, bool write);
// Sum32, traced with the checksum stored at `index`: 0 means intact.
uint32_t VerifyChecksum32(ByteView block, size_t index);

// The CRC-32 of ISO-HDLC and zlib.
uint32_t GetCRC32Sum(ByteView bytes);

}  // namespace kavu
