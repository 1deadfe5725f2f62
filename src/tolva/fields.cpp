#include "tolva/fields.h"

#include <algorithm>

#include "frame/clock.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/text.h"
#include "xml/writer.h"

namespace kavu {
namespace {

constexpr int kLabelColumns = 21;
constexpr int kBitLabelColumns = 22;
constexpr int kRawIndent = 23;
constexpr size_t kRawBytesPerLine = 8;
constexpr size_t kLongestText = 31;
constexpr char kIncorrectTypeLine[] = "Incorrect Data Type\n";

uint8_t ByteOf(const TolvaFieldEntry& entry, ByteView block, size_t index = 0) {
  return block.U8(entry.offset + index).value_or(0);
}

bool IsInside(const TolvaFieldEntry& entry, ByteView block) {
  return block.Has(entry.offset, entry.size);
}

CodeTable BitsOf(CodeTable codes) {
  return {codes.begin(),
          std::ranges::find(codes, TolvaCodeEntry::kOtherwise, &TolvaCodeEntry::value)};
}

const TolvaCodeEntry* FindCode(CodeTable codes, uint8_t value) {
  for (const TolvaCodeEntry& code : codes) {
    if (code.value == value || code.value == TolvaCodeEntry::kOtherwise) return &code;
  }
  return nullptr;
}

void PrintStartTag(const TolvaFieldEntry& entry, int columns) {
  vumoDiagnosticsPrint("%*s", columns, Format("<%s>", entry.element.c_str()).c_str());
}

// The label, or in XML the start tag.
void BeginRow(const TolvaFieldEntry& entry, int tag_columns = kLabelColumns) {
  if (output.bXmlOutPut) {
    PrintStartTag(entry, tag_columns);
  } else {
    vumoDiagnosticsPrint("%*s: ", kLabelColumns, entry.label.c_str());
  }
}

// The end tag; nothing in text.
void EndRow(const TolvaFieldEntry& entry, int tag_columns = kLabelColumns) {
  if (!output.bXmlOutPut) return;
  vumoDiagnosticsPrint("%*s", tag_columns, Format("</%s>", entry.element.c_str()).c_str());
}

void PrintDateTime() {
  const std::string now = LocalTimeText("%a %b %e %H:%M:%S %Y\n");
  if (output.bXmlOutPut) {
    vumoDiagnosticsPrint("\n<DateTime>\n%s</DateTime>\n", now.c_str());
  } else {
    vumoDiagnosticsPrint("\n%s\n", now.c_str());
  }
}

void PrintValueRow(const TolvaFieldEntry& entry, ByteView block) {
  switch (entry.type) {
    case FieldType::kDateTime:
      return PrintDateTime();
    case FieldType::kBitCodes:
      return Tolva_PrintBitTableDataCode(entry, block);
    case FieldType::kHidden:
      return;
    case FieldType::kBitTable:
      return Tolva_PrintBitTableData(entry, block);
    case FieldType::kByteLookup:
      return Tolva_PrintByteTableData(entry, block);
    case FieldType::kCounter64:
      return Tolva_PrintByteData(entry, block, sizeof(uint64_t));
    case FieldType::kCounter32:
      return Tolva_PrintByteData(entry, block, sizeof(uint32_t));
    case FieldType::kCounter16:
      return Tolva_PrintByteData(entry, block, sizeof(uint16_t));
    case FieldType::kRawBytes:
      return Tolva_PrintRawData(entry, block);
    case FieldType::kText:
      return Tolva_PrintAsciiData(entry, block);
    default:
      return PrintIncorrectDataType();
  }
}

// The first row that `matches`, among those before the block ends.
template <typename Test>
const TolvaFieldEntry* FindRow(ByteView block, FieldTable table, Test matches) {
  for (const TolvaFieldEntry& entry : table) {
    if (!IsInside(entry, block)) break;
    if (matches(entry)) return &entry;
  }
  return nullptr;
}

}  // namespace

TolvaFieldEntry SectionRow(std::string label, std::string element) {
  return {.label = std::move(label),
          .element = std::move(element),
          .size = 0,
          .type = FieldType::kSection};
}

void PrintFieldTable(ByteView block, FieldTable table) {
  const TolvaFieldEntry* open_section = nullptr;
  const auto close_section = [&] {
    if (open_section) vumoDiagnosticsPrint("</%s>", open_section->element.c_str());
  };
  for (const TolvaFieldEntry& entry : table) {
    if (entry.type != FieldType::kSection) {
      if (!IsInside(entry, block)) break;
      PrintValueRow(entry, block);
    } else if (output.bXmlOutPut) {
      close_section();
      vumoDiagnosticsPrint("<%s>", entry.element.c_str());
      open_section = &entry;
    } else {
      vumoDiagnosticsPrint("%s\n", entry.label.c_str());
    }
  }
  close_section();
}

void Tolva_PrintBitTableDataCode(const TolvaFieldEntry& entry, ByteView block) {
  BeginRow(entry, kBitLabelColumns);
  const std::string names = Tolva_GetBitDataCodeTable(entry, block, entry.codes, true);
  vumoDiagnosticsPrint("%s%s", names.c_str(), output.bXmlOutPut ? "" : "\n");
  EndRow(entry, kBitLabelColumns);
}

void Tolva_PrintBitTableData(const TolvaFieldEntry& entry, ByteView block) {
  if (output.bXmlOutPut) {
    PrintStartTag(entry, kBitLabelColumns);
  } else {
    vumoDiagnosticsPrint("%*s", kBitLabelColumns, entry.label.c_str());
  }
  int indent = 0;
  for (const TolvaCodeEntry& code : BitsOf(entry.codes)) {
    const unsigned bit = (ByteOf(entry, block) & code.value) != 0;
    if (output.bXmlOutPut) {
      vumoDiagnosticsPrint("%*s%s 0x%x %s\n", indent, "", code.xml_open, bit, code.xml_close);
    } else {
      vumoDiagnosticsPrint("%*s-%s: 0x%x\n", indent, "", code.text, bit);
    }
    indent = kBitLabelColumns;
  }
  EndRow(entry, kBitLabelColumns);
}

void Tolva_PrintByteTableData(const TolvaFieldEntry& entry, ByteView block) {
  BeginRow(entry);
  if (const TolvaCodeEntry* code = FindCode(entry.codes, ByteOf(entry, block))) {
    vumoDiagnosticsPrint("%s\n", output.bXmlOutPut ? code->xml_open : code->text);
  }
  EndRow(entry);
}

void Tolva_PrintByteData(const TolvaFieldEntry& entry, ByteView block, size_t size) {
  const unsigned long long value = block.Number(entry.offset, size, Endian::kLittle).value_or(0);
  BeginRow(entry);
  vumoDiagnosticsPrint("%llu", value);
  EndRow(entry);
  vumoDiagnosticsPrint("\n");
}

void Tolva_PrintRawData(const TolvaFieldEntry& entry, ByteView block) {
  BeginRow(entry);
  if (output.bXmlOutPut) vumoDiagnosticsPrint(" ");
  for (size_t count = entry.size; count > 0; --count) {
    vumoDiagnosticsPrint("0x%02x ", ByteOf(entry, block, count - 1));
    if (count % kRawBytesPerLine == 0 && count != entry.size) {
      vumoDiagnosticsPrint("\n%*s", kRawIndent, "");
    }
  }
  vumoDiagnosticsPrint("\n");
  EndRow(entry);
}

void Tolva_PrintAsciiData(const TolvaFieldEntry& entry, ByteView block) {
  const std::string text = Cut(Tolva_GetAsciiData(entry, block), kLongestText);
  BeginRow(entry);
  vumoPrint("%s ", (output.bXmlOutPut ? xml::Escape(text) : ShownText(text)).c_str());
  EndRow(entry);
}

void PrintIncorrectDataType() {
  vumoDiagnosticsPrint("%s", output.bXmlOutPut ? "<Incorrect Data Type>" : kIncorrectTypeLine);
}

std::string Tolva_GetByteData(const TolvaFieldEntry& entry, ByteView block, size_t index) {
  return Format("%x", ByteOf(entry, block, index));
}

std::string Tolva_GetAsciiData(const TolvaFieldEntry& entry, ByteView block) {
  return block.Text(entry.offset, entry.size);
}

std::string Tolva_GetBitDataCodeTable(const TolvaFieldEntry& entry, ByteView block, CodeTable codes,
                                      bool join) {
  std::string names;
  for (const TolvaCodeEntry& code : BitsOf(codes)) {
    if ((ByteOf(entry, block) & code.value) == 0) continue;
    if (!join) names.clear();
    names += Format("%s, ", code.text);
  }
  return RTrim(names);
}

std::string Tolva_GetByteTableDataCode(const TolvaFieldEntry& entry, ByteView block,
                                       CodeTable codes) {
  const TolvaCodeEntry* code = FindCode(codes, ByteOf(entry, block));
  return code ? code->text : "";
}

std::string Tolva_PrintByteTableDataCode(const TolvaFieldEntry& entry, ByteView block,
                                         CodeTable codes) {
  EndRow(entry);
  return Cut(Tolva_GetByteTableDataCode(entry, block, codes), kLongestText);
}

const TolvaFieldEntry* Tolva_GetFieldEntry(ByteView block, std::string_view label,
                                           FieldTable table) {
  return FindRow(block, table, [&](const auto& entry) { return SameWord(entry.label, label); });
}

int Tolva_GetRawData(const TolvaFieldEntry& entry, ByteView block, bool print) {
  if (!print) return entry.size == 0 ? 0 : ByteOf(entry, block, entry.size - 1);
  for (const uint8_t byte : block.Clip(entry.offset, entry.size)) {
    vumoDiagnosticsPrint("0x%02x ", byte);
  }
  return 0;
}

int Tolva_getDataValue(ByteView block, std::string_view label, FieldTable table) {
  const TolvaFieldEntry* entry = Tolva_GetFieldEntry(block, label, table);
  return entry ? Tolva_GetRawData(*entry, block, false) : 0;
}

std::string Tolva_GetFieldData(ByteView block, CodeTable codes, FieldType type, uint16_t offset,
                               FieldTable table) {
  const TolvaFieldEntry* entry = FindRow(block, table, [&](const auto& row) {
    return row.type != FieldType::kSection && row.offset == offset;
  });
  if (!entry) return "";
  switch (type) {
    case FieldType::kBitCodes:
      return Tolva_GetBitDataCodeTable(*entry, block, codes, true);
    case FieldType::kCounter64:
    case FieldType::kCounter32:
    case FieldType::kCounter16: {
      std::string digits;
      for (size_t i = 0; i < entry->size; ++i) digits += Tolva_GetByteData(*entry, block, i);
      return digits;
    }
    case FieldType::kText:
      return Tolva_GetAsciiData(*entry, block);
    case FieldType::kSection:
    case FieldType::kHidden:
    case FieldType::kBitTable:
    case FieldType::kByteLookup:
    case FieldType::kRawBytes:
      return "";
    default:
      vumoDiagnosticsPrint("%s", kIncorrectTypeLine);
      return "";
  }
}

}  // namespace kavu
