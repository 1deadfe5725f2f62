#include "tables/board/dcbx_tlv.h"

#include "frame/clock.h"
#include "frame/console.h"
#include "inventory/board_type.h"
#include "report/lines.h"
#include "report/value_text.h"
#include "tables/board/board_status.h"
#include "tables/board/converged_messages.h"
#include "tables/board/dcbx_rows.h"
#include "tables/dcbx.h"
#include "xml/adapter_element.h"
#include "zdm/converged.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr size_t kBytesPerLine = 8;
constexpr char kUnknown[] = "Unknown!";
constexpr CodeText kParameterTypes[] = {{0, "Local"}, {1, "Remote"}, {2, "Current"}};

// The date and time in the C library's fixed form, with its line feed.
std::string Now() {
  const std::time_t now = CurrentTime();
  char text[sizeof "Www Mmm dd hh:mm:ss yyyy\n"];
  return ctime_r(&now, text) ? text : "\n";
}

std::string ValueText(const DcbxSubField& field, uint32_t value) {
  switch (field.shown) {
    case DcbxSubField::Shown::kYesNo:
      return YesNoText(value != 0);
    case DcbxSubField::Shown::kParameterType:
      return TextOf(kParameterTypes, value, kUnknown);
    default:
      return std::to_string(value);
  }
}

void PrintValue(const std::string& label, const std::string& value) {
  if (output.bXmlOutPut) {
    const std::string name = DcbxElementName(label);
    vumoDiagnosticsPrint("\t<%s>%s</%s>\n", name.c_str(), value.c_str(), name.c_str());
  } else {
    vumoDiagnosticsPrint("%s: %s\n", label.c_str(), value.c_str());
  }
}

void CNA_PrintByteData(const DcbxRow& row, ByteView block) {
  uint32_t bits = block.Number(row.offset, row.size, Endian::kLittle).value_or(0);
  if (row.sub_fields.empty()) return PrintValue(row.label, std::to_string(bits));

  const bool in_element = output.bXmlOutPut && row.has_element;
  const std::string name = DcbxElementName(row.label);
  if (in_element) vumoDiagnosticsPrint("<%s>\n", name.c_str());
  if (!output.bXmlOutPut && !row.label.empty()) vumoDiagnosticsPrint("%s\n", row.label.c_str());
  for (const DcbxSubField& field : row.sub_fields) {
    PrintValue("\t" + field.text, ValueText(field, bits & ((1U << field.width) - 1)));
    bits >>= field.width;
  }
  if (in_element) vumoDiagnosticsPrint("</%s>", name.c_str());
  vumoDiagnosticsPrint("\n");
}

void PrintDcbxParams(ByteView block) {
  for (const DcbxRow& row : DCBXParametersTable()) {
    if (row.kind == DcbxRow::Kind::kField) {
      CNA_PrintByteData(row, block);
    } else if (output.bXmlOutPut) {
      const bool opens = row.kind == DcbxRow::Kind::kOpenData;
      vumoDiagnosticsPrint("%s\n", opens ? "<DCBXParameterData>" : "</DCBXParameterData>");
    }
  }
}

void PrintRawHexData(ByteView block) {
  for (size_t start = 0; start < block.size(); start += kBytesPerLine) {
    vumoDiagnosticsPrint("%s%s \n", output.bXmlOutPut ? "\t" : "",
                         HexText(block.Clip(start, kBytesPerLine), " ").c_str());
  }
}

void PrintBlock(const DeviceRecord& port, ByteView block, bool raw) {
  PrintRule(kConvergedRuleWidth);
  vumoPrint("DCBX Parameters %s for CNA %u - %s", raw ? "Raw Data" : "Details", port.instance,
            DisplayModel(port).c_str());
  PrintRule(kConvergedRuleWidth);
  vumoDiagnosticsPrint("\n%s", Now().c_str());
  vumoDiagnosticsPrint("\nDCBX TLV (Type-Length-Value) Data\n");
  vumoDiagnosticsPrint("=================================\n");
  raw ? PrintRawHexData(block) : PrintDcbxParams(block);
}

void EmitBlock(ByteView block, bool raw) {
  if (raw) {
    vumoDiagnosticsPrint("\t<DateTime>\n\t%s\t</DateTime>\n", Now().c_str());
    vumoDiagnosticsPrint("\t<DCBXParametersRawData>\n");
    PrintRawHexData(block);
    vumoDiagnosticsPrint("\t</DCBXParametersRawData>\n");
  } else {
    vumoDiagnosticsPrint("\n<DateTime>\n%s</DateTime>\n", Now().c_str());
    vumoDiagnosticsPrint("<DCBXTLVData>\n");
    PrintDcbxParams(block);
    vumoDiagnosticsPrint("</DCBXTLVData>\n");
  }
}

void PrintCnaDcbxParametersInfo(const DeviceRecord& port, ByteView block, bool raw, bool header,
                                bool footer) {
  if (!output.bXmlOutPut) return PrintBlock(port, block, raw);
  if (header) {
    XML_EmitMainHeader();
    XML_EmitHBAHeaderFooter(&port, true, false);
  }
  EmitBlock(block, raw);
  if (footer) {
    XML_EmitHBAFooter();
    XML_EmitStatusMessage(xml::kStatusGood, std::nullopt, 0, false, true);
  }
}

std::optional<Outcome> ReadBlock(const DeviceRecord* port, zdm::CnaPortData& data) {
  if (port == nullptr) return Failure(kAdapterNotFound, kAdapterNotFoundText);
  if (isVirtualPortHBA(*port)) return NotOnVirtualPort(*port);
  if (!isFCoECNA(*port)) {
    return Failure(kAdapterNotFound,
                   "Selected adapter is not a Converged Network adapter (Instance %d - %s)!",
                   static_cast<int>(port->instance), DisplayModel(*port).c_str());
  }
  const uint32_t index = ConvergedPortIndex(*port);
  uint32_t size = data.size();
  if (ZDGetCnaPortData(port->handle, index, zdm::kCnaDcbxData, data.data(), &size) != zdm::kOk) {
    return CnaDataUnreadable(*port, kDcbxUnreadable);
  }
  return std::nullopt;
}

}  // namespace

int GetCnaDcbxParametersInfo(const DeviceRecord* port, uint16_t display_type, bool header,
                             bool footer) {
  zdm::CnaPortData data{};
  if (const auto failure = ReadBlock(port, data)) return ReportInFrame(*failure, header, footer);
  PrintCnaDcbxParametersInfo(*port, ByteView(data).Clip(0, kDcbxBlockSize),
                             display_type == kDcbxRawData, header, footer);
  return 0;
}

}  // namespace kavu
