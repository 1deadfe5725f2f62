// Reading and showing the fields of a transceiver's image. Bytes that it lacks count as 0.
#pragma once

#include <string>
#include <string_view>

#include "diag/transceiver/field_table.h"
#include "frame/bytes.h"

namespace kavu {

// The first field with this label, whatever its case; else one without bytes or codes.
const FieldIndxEntry& GetFieldEntry(std::string_view label);

// A field's bytes as one big-endian number.
uint32_t GetRawData(const FieldIndxEntry& field, ByteView image);
inline uint32_t getDataValue(ByteView image, std::string_view label) {
  return GetRawData(GetFieldEntry(label), image);
}
// Whether a coded field has any bit of `mask` set.
bool GetSFPTableBitValue(ByteView image, std::string_view label, uint8_t mask);
// A field's text with its padding; "0" when it has no letter or digit.
std::string GetAsciiData(const FieldIndxEntry& field, ByteView image);

// The row for the value of a field of the type kByteCode.
const CodeTblEntry& GetByteTableDataCode(const FieldIndxEntry& field, ByteView image);

enum class BitTexts {
  kJoined,
  kLargest,  // only that with the largest leading number, and of equals the last
};
// The texts of the bits that are set in a field, without commas and each with a blank after it.
std::string GetBitDataCodeTable(const FieldIndxEntry& field, ByteView image, CodeTable codes,
                                BitTexts which);

// A field as the text report shows it, with its label and line end.
std::string FieldAsText(const FieldIndxEntry& field, ByteView image);
// Its XML element, which most types leave without a line end.
std::string FieldAsXml(const FieldIndxEntry& field, ByteView image);

// Prints what was put together from such pieces, line by line.
void PrintPieces(std::string_view text);

// Every field that begins within the image, as text or XML.
void PrintSFP(ByteView image);

}  // namespace kavu
