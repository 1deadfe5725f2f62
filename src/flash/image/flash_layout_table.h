// The flash layout table (FLT), in which a flash describes its own regions, and its locator.
#pragma once

#include <cstdint>
#include <optional>

#include "frame/buffer.h"
#include "frame/bytes.h"

namespace kavu {

struct FlashLayoutEntry {
  uint8_t region = 0;  // the low byte of the region code
  uint8_t attribute = 0;
  uint32_t length = 0;
  uint32_t offset = 0;
};

// The table's version, whatever its checksum; 0 for an empty buffer.
uint16_t GetFlashLayoutVersion(ByteView table);
// Whether the table lies in the buffer and its checksum holds.
bool ValidateFlashLayout2(ByteView table);
// Only traces the header: 0, or 1 for an empty buffer.
int ValidateFlashLayout(ByteView table);
// The first entry with the low byte of `region`.
std::optional<FlashLayoutEntry> GetFlashLayoutEntryByRegionCode(ByteView table, uint32_t region);
// Frees a table read from an adapter and leaves it empty; an empty one is left alone.
inline void DestroyFlashLayout(Buffer& table) { table = Buffer(); }

// Whether the view starts with a locator, as follows the boot code of a converged adapter.
bool ValidateFLTLocator(ByteView locator);
bool ValidateR7NFLTLocator(ByteView locator);
// Whether a locator follows the chain. A broken chain has no end to look at, and passes.
bool HasLocatorAfterChain(ByteView boot_code);

}  // namespace kavu
