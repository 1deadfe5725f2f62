// Flat blocks of statistics, described by tables of fields and printed as text or XML.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frame/bytes.h"

namespace kavu {

enum class FieldType : uint16_t {
  kDateTime = 1,     // the current time; takes nothing from the block
  kBitCodes = 91,    // the names of the bits that are set
  kSection = 92,     // a heading, and in XML an element around the rows up to the next one
  kHidden = 93,      // prints nothing
  kBitTable = 94,    // every bit with its name
  kByteLookup = 95,  // the name of a byte's value
  kCounter64 = 96,
  kCounter32 = 97,
  kCounter16 = 98,
  kRawBytes = 99,
  kText = 100,
};

// The name of a bit, or of a byte's value.
struct TolvaCodeEntry {
  // Names whatever value no row before it names, and no bit.
  static constexpr uint16_t kOtherwise = 0xFFFF;

  uint16_t value;
  const char* text;
  const char* xml_open = "";
  const char* xml_close = "";
};
using CodeTable = std::span<const TolvaCodeEntry>;

struct TolvaFieldEntry {
  uint16_t offset = 0;
  std::string label;    // a leading line end sets the row off from the one before
  std::string element;  // the XML name, without brackets
  uint16_t size = sizeof(uint64_t);
  FieldType type = FieldType::kCounter64;
  CodeTable codes;
};
using FieldTable = std::span<const TolvaFieldEntry>;

// A row of the type kSection.
TolvaFieldEntry SectionRow(std::string label, std::string element);

// Prints the rows of `table` up to the first that does not lie wholly inside `block`.
void PrintFieldTable(ByteView block, FieldTable table);

// One row each. Bytes that the block lacks read as 0.
void Tolva_PrintBitTableDataCode(const TolvaFieldEntry& entry, ByteView block);
void Tolva_PrintBitTableData(const TolvaFieldEntry& entry, ByteView block);
void Tolva_PrintByteTableData(const TolvaFieldEntry& entry, ByteView block);
// A little-endian counter of `size` bytes.
void Tolva_PrintByteData(const TolvaFieldEntry& entry, ByteView block, size_t size);
void Tolva_PrintRawData(const TolvaFieldEntry& entry, ByteView block);
void Tolva_PrintAsciiData(const TolvaFieldEntry& entry, ByteView block);
// What stands for a row whose type the walker does not know.
void PrintIncorrectDataType();

// Byte `index` of the field, in hex.
std::string Tolva_GetByteData(const TolvaFieldEntry& entry, ByteView block, size_t index);
// The field as text.
std::string Tolva_GetAsciiData(const TolvaFieldEntry& entry, ByteView block);
// The names of the bits that are set, each followed by a comma; unless `join`, only the last.
std::string Tolva_GetBitDataCodeTable(const TolvaFieldEntry& entry, ByteView block, CodeTable codes,
                                      bool join);
// The name of the field's first byte. The second also ends the row's element in XML mode.
std::string Tolva_GetByteTableDataCode(const TolvaFieldEntry& entry, ByteView block,
                                       CodeTable codes);
std::string Tolva_PrintByteTableDataCode(const TolvaFieldEntry& entry, ByteView block,
                                         CodeTable codes);

// The row with this label, in any case. Null when there is none before the block ends.
const TolvaFieldEntry* Tolva_GetFieldEntry(ByteView block, std::string_view label,
                                           FieldTable table);
// Prints the field's bytes and gives 0, or else gives its last byte.
int Tolva_GetRawData(const TolvaFieldEntry& entry, ByteView block, bool print);
// The last byte of the field with this label; 0 when there is none.
int Tolva_getDataValue(ByteView block, std::string_view label, FieldTable table);
// The field at `offset`, read as `type`.
std::string Tolva_GetFieldData(ByteView block, CodeTable codes, FieldType type, uint16_t offset,
                               FieldTable table);

}  // namespace kavu
