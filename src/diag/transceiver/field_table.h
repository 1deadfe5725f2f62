// The fields of a transceiver's image: the SFF-8472 page A0h, then page A2h.
#pragma once

#include <cstdint>
#include <span>

namespace kavu {

// The value of the row that stands for every byte without a row of its own.
inline constexpr uint16_t kOtherCode = 0xFFFF;

// The meaning of a byte's value, or of one of its bits.
struct CodeTblEntry {
  uint16_t value;
  const char* text;
  const char* xml = text;  // the text in XML; in a bit list, the name of the bit's element
};

using CodeTable = std::span<const CodeTblEntry>;

// How a field is shown. The coded types look at its first byte only.
enum class SfpFieldType {
  kHeading,   // no field, but the start of a section
  kSkip,      // unallocated
  kByteCode,  // the text of the byte's value
  kBitCodes,  // the texts of the bits that are set
  kBitList,   // every bit of the table, as 0 or 1
  kHex,       // one big-endian number
  kRaw,       // byte by byte
  kAscii,
};

struct FieldIndxEntry {
  uint16_t offset;
  uint16_t size;
  SfpFieldType type;
  const char* label = "";    // empty where the field above runs on
  const char* element = "";  // likewise
  CodeTable codes = {};
};

// In the order of display, which is not quite that of the offsets.
extern const std::span<const FieldIndxEntry> FieldIndxTable;

}  // namespace kavu
