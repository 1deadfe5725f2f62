#include "diag/transceiver/fields.h"

#include <algorithm>

#include "frame/console.h"
#include "frame/format.h"
#include "frame/numbers.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "xml/writer.h"

namespace kavu {
namespace {

using enum SfpFieldType;

constexpr int kLabelColumns = 30;
constexpr int kValueColumn = kLabelColumns + 2;
constexpr size_t kBytesPerLine = 8;

ByteView BytesOf(const FieldIndxEntry& field, ByteView image) {
  return image.Clip(field.offset, field.size);
}

uint8_t FirstByte(const FieldIndxEntry& field, ByteView image) {
  return BytesOf(field, image).U8(0).value_or(0);
}

std::string Aligned(const std::string& text) { return Format("%*s", kLabelColumns, text.c_str()); }

std::string NextLine(int indent) { return Format("\n%*s", indent, ""); }

std::string RawText(ByteView bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0 && i % kBytesPerLine == 0) text += NextLine(kValueColumn);
    text += Format("0x%02x ", *bytes.U8(i));
  }
  return text;
}

// A line for each bit, as `show(row, is_set)` spells it.
template <typename Show>
std::string BitList(const FieldIndxEntry& field, ByteView image, int indent, Show show) {
  std::string text;
  for (const CodeTblEntry& bit : field.codes) {
    if (!text.empty()) text += NextLine(indent);
    text += show(bit, (bit.value & FirstByte(field, image)) != 0);
  }
  return text + "\n";
}

std::string TextValue(const FieldIndxEntry& field, ByteView image) {
  switch (field.type) {
    case kByteCode:
      return GetByteTableDataCode(field, image).text;
    case kBitCodes:
      if (FirstByte(field, image) == 0) return "0x0";
      return GetBitDataCodeTable(field, image, field.codes, BitTexts::kJoined);
    case kHex:
      return "0x" + HexText(BytesOf(field, image));
    case kAscii:
      return ShownText(GetAsciiData(field, image)) + " ";
    default:
      return RawText(BytesOf(field, image));
  }
}

std::string XmlContent(const FieldIndxEntry& field, ByteView image) {
  switch (field.type) {
    case kByteCode:
      return xml::Escape(GetByteTableDataCode(field, image).xml);
    case kBitCodes:
      return xml::Escape(GetBitDataCodeTable(field, image, field.codes, BitTexts::kJoined));
    case kBitList:
      return BitList(field, image, kValueColumn, [](const CodeTblEntry& bit, bool set) {
        return Format("<%s> 0x%x </%s>", bit.xml, set, bit.xml);
      });
    case kAscii:
      return xml::Escape(GetAsciiData(field, image) + " ") + "\n";
    case kRaw:
      return " " + TextValue(field, image) + "\n";
    default:
      return TextValue(field, image);
  }
}

}  // namespace

const FieldIndxEntry& GetFieldEntry(std::string_view label) {
  static constexpr FieldIndxEntry kNoField{0, 0, kSkip};
  for (const FieldIndxEntry& field : FieldIndxTable) {
    if (SameWord(field.label, label)) return field;
  }
  return kNoField;
}

uint32_t GetRawData(const FieldIndxEntry& field, ByteView image) {
  uint32_t value = 0;
  for (const uint8_t byte : BytesOf(field, image)) value = value << 8 | byte;
  return value;
}

bool GetSFPTableBitValue(ByteView image, std::string_view label, uint8_t mask) {
  const FieldIndxEntry& field = GetFieldEntry(label);
  return !field.codes.empty() && (FirstByte(field, image) & mask) != 0;
}

std::string GetAsciiData(const FieldIndxEntry& field, ByteView image) {
  const std::string text = DeviceText(BytesOf(field, image));
  return std::any_of(text.begin(), text.end(), IsAlphanumeric) ? text : "0";
}

const CodeTblEntry& GetByteTableDataCode(const FieldIndxEntry& field, ByteView image) {
  for (const CodeTblEntry& code : field.codes) {
    if (code.value == FirstByte(field, image)) return code;
  }
  return field.codes.back();
}

std::string GetBitDataCodeTable(const FieldIndxEntry& field, ByteView image, CodeTable codes,
                                BitTexts which) {
  std::string texts;
  int largest = 0;
  for (const CodeTblEntry& bit : codes) {
    if (bit.value == kOtherCode || (bit.value & FirstByte(field, image)) == 0) continue;
    if (which == BitTexts::kLargest) {
      if (LeadingInteger(bit.text) < largest) continue;
      largest = LeadingInteger(bit.text);
      texts.clear();
    }
    texts += TrimBuf(bit.text, ',') + " ";
  }
  return texts;
}

std::string FieldAsText(const FieldIndxEntry& field, ByteView image) {
  switch (field.type) {
    case kSkip:
      return "";
    case kHeading:
      return Format("%s\n", field.label);
    case kBitList:
      return Aligned(field.label) +
             BitList(field, image, kLabelColumns, [](const CodeTblEntry& bit, bool set) {
               return Format("  -%s: 0x%x", bit.text, set);
             });
    default:
      return Aligned(field.label) + ": " + TextValue(field, image) + "\n";
  }
}

std::string FieldAsXml(const FieldIndxEntry& field, ByteView image) {
  if (field.type == kSkip || field.type == kHeading) return "";
  const auto tag = [&](const char* opening) {
    return Aligned(*field.element ? Format("%s%s>", opening, field.element) : "");
  };
  return tag("<") + XmlContent(field, image) + tag("</") + (field.type == kHex ? "\n" : "");
}

void PrintPieces(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  for (const std::string& line : SplitFields(text, '\n')) PrintWholeLine(line);
}

void PrintSFP(ByteView image) {
  std::string report;
  std::string section_end;  // sections do not nest: each heading ends the one before
  for (const FieldIndxEntry& field : FieldIndxTable) {
    if (field.offset >= image.size()) break;
    if (!output.bXmlOutPut) {
      report += FieldAsText(field, image);
    } else if (field.type == kHeading) {
      report += section_end + Format("<%s>", field.element);
      section_end = Format("</%s>", field.element);
    } else {
      report += FieldAsXml(field, image);
    }
  }
  PrintPieces(report + section_end);
}

}  // namespace kavu
