#include "flash/image/flash_layout_table.h"

#include "adapter/word_sums.h"
#include "flash/image/pci_rom.h"
#include "frame/log.h"
#include "frame/text.h"

namespace kavu {
namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kLengthField = 2;
constexpr size_t kChecksumField = 4;

constexpr size_t kEntrySize = 16;
constexpr size_t kEntryAttribute = 2;
constexpr size_t kEntryLength = 4;
constexpr size_t kEntryOffset = 8;

constexpr size_t kLocatorSize = 16;

uint16_t Field(ByteView table, size_t offset) { return table.U16(offset).value_or(0); }

// The checksum covers one entry more than the length counts.
size_t SummedWords(ByteView table) {
  return (kHeaderSize + Field(table, kLengthField) + kEntrySize) / sizeof(uint16_t);
}

// Traces the header and returns the checksum's verdict, 0 for good.
uint16_t TraceAndSum(const char* name, ByteView table) {
  Trace("%s: Flash Layout Table Version  : %X", name, Field(table, 0));
  Trace("%s: Flash Layout Table Length   : %X", name, Field(table, kLengthField));
  Trace("%s: Flash Layout Table Checksum : %X", name, Field(table, kChecksumField));
  const uint16_t checksum = CalculateChksum(table, SummedWords(table));
  Trace("%s: Calculated Checksum : 0x%X", name, checksum);
  return checksum;
}

bool ChecksumHolds(ByteView table) {
  Trace("GetFlashLayoutVersion: flt_headers=%zu", kHeaderSize);
  Trace("GetFlashLayoutVersion: flt_tables=%zu", kEntrySize);
  Trace("GetFlashLayoutVersion: words=%zu", SummedWords(table));
  return TraceAndSum("GetFlashLayoutVersion", table) == 0 &&
         table.Has(0, SummedWords(table) * sizeof(uint16_t));
}

bool IsLocator(const char* name, ByteView locator) {
  if (locator.size() < kLocatorSize || !SameWord(locator.Text(0, kLocatorSize), "XFLT")) {
    Trace("%s: Signature Match Failed!", name);
    return false;
  }
  Trace("%s: FLTDS OK!", name);
  Trace("%s: Checksum=%x", name, CalculateChksum(locator, kLocatorSize / sizeof(uint16_t)));
  return true;
}

}  // namespace

uint16_t GetFlashLayoutVersion(ByteView table) {
  ChecksumHolds(table);
  return Field(table, 0);
}

bool ValidateFlashLayout2(ByteView table) {
  if (ChecksumHolds(table)) return true;
  Trace("GetFlashLayoutVersion: FLT Checksum Failed!");
  return false;
}

int ValidateFlashLayout(ByteView table) {
  if (table.empty()) {
    Trace("ValidateFlashLayout: Invalid buffer");
    return 1;
  }
  TraceAndSum("ValidateFlashLayout", table);
  return 0;
}

std::optional<FlashLayoutEntry> GetFlashLayoutEntryByRegionCode(ByteView table, uint32_t region) {
  for (ByteView rest = table.Clip(kHeaderSize, Field(table, kLengthField));
       rest.size() >= kEntrySize; rest = rest.Clip(kEntrySize)) {
    const FlashLayoutEntry entry = {.region = *rest.U8(0),
                                    .attribute = *rest.U8(kEntryAttribute),
                                    .length = *rest.U32(kEntryLength),
                                    .offset = *rest.U32(kEntryOffset)};
    Trace("GetFlashLayoutEntryByRegionCode: code=0x%x attribute=0x%x length=0x%x offset=0x%x",
          entry.region, entry.attribute, entry.length, entry.offset);
    if (entry.region == HLPR_GetByte0(region)) return entry;
  }
  return std::nullopt;
}

bool ValidateFLTLocator(ByteView locator) { return IsLocator(__func__, locator); }

bool ValidateR7NFLTLocator(ByteView locator) { return IsLocator(__func__, locator); }

bool HasLocatorAfterChain(ByteView boot_code) {
  const auto end = GetBootCodeEnd(boot_code);
  return !end || ValidateFLTLocator(boot_code.Clip(*end));
}

}  // namespace kavu
