#include "info/vpd_report.h"

#include <algorithm>
#include <optional>

#include "frame/clock.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/port_walk.h"

namespace kavu {
namespace {

constexpr size_t kMaxTrimmedLength = 128;
constexpr unsigned kSecondsBetweenPorts = 1;

// How the text report shows a value. XML has each as it is stored.
enum class Shown { kAsStored, kTrimmed, kDigits, kFirstByte };
// Which forms leave a field out on the chips after the 8 Gb ones.
enum class Skipped { kNever, kInText, kInBoth };

struct VpdField {
  VpdTag tag = VpdTag::kKeyword;
  std::string_view keyword;
  const char* label;
  const char* attribute = nullptr;  // null for a field that is only traced
  Shown shown = Shown::kAsStored;
  Skipped skipped = Skipped::kNever;
};

constexpr VpdField Keyword(std::string_view keyword, const char* label,
                           const char* attribute = nullptr, Shown shown = Shown::kAsStored,
                           Skipped skipped = Skipped::kNever) {
  return {VpdTag::kKeyword, keyword, label, attribute, shown, skipped};
}

constexpr VpdField kFields[] = {
    {.tag = VpdTag::kIdentifier, .label = "Product Identifier", .attribute = "ProductIdentifier"},
    {.tag = VpdTag::kReadOnlySection, .label = "VPD-R Tag"},
    {.tag = VpdTag::kReadWriteSection, .label = "VPD-W Tag"},
    {.tag = VpdTag::kEnd, .label = "End Tag"},
    Keyword("PN", "Part Number", "PartNumber"),
    Keyword("EC", "Engineering Date Code", "EnginerringDateCode"),
    Keyword("SN", "Serial Number", "SerialNumber"),
    Keyword("V0", "Misc. Information", "MiscInformation"),
    Keyword("V2", "Manufacturing Date Code", "ManufacturingDateCode", Shown::kAsStored,
            Skipped::kInText),
    Keyword("MN", "Manufacturing Id", "ManufacturingId"),
    Keyword("V1", "EFI Driver Version", "EFIDriverVersion", Shown::kTrimmed, Skipped::kInBoth),
    Keyword("V3", "Firmware Version", "FirmwareVersion", Shown::kTrimmed, Skipped::kInBoth),
    Keyword("V4", "BIOS Version", "BIOSVersion", Shown::kTrimmed, Skipped::kInBoth),
    Keyword("V5", "FCode Version", "FCodeVersion", Shown::kTrimmed, Skipped::kInBoth),
    Keyword("VV", "Flash Image Version (Orvy)", "FlashImageVersion", Shown::kDigits),
    Keyword("RM", "Flash Image Version", "FlashImageVersion", Shown::kTrimmed),
    Keyword("V9", "Flash Image Version", "FlashImageVersion", Shown::kTrimmed),
    Keyword("FC", "FC Code", "FcCode"),
    Keyword("FN", "Fru Number", "FRUNumber"),
    Keyword("CC", "Custom Card Identification"),
    Keyword("YA", "Asset Tag"),
    Keyword("RV", "Checksum & Reserved", nullptr, Shown::kFirstByte),
    Keyword("RW", "Remaining RW Data", nullptr, Shown::kFirstByte),
};

const VpdField* FieldOf(const VpdItem& item) {
  return FindFirst(kFields, [&](const VpdField& field) {
    return field.tag == item.tag && field.keyword == item.keyword;
  });
}

bool SkipsVersions(const DeviceRecord* port) {
  return port == nullptr || port->chip_type() > kChip2532;
}

// A line feed follows the digits, and shows whenever the value held anything else.
std::string DigitsOf(ByteView value) {
  std::string digits = value.Text();
  std::erase_if(digits, [](char c) { return !IsDigit(c); });
  return Cut(digits + '\n', value.size());
}

std::string ValueText(const VpdField& field, ByteView value) {
  switch (field.shown) {
    case Shown::kTrimmed:
      return Trim(value.Text(0, kMaxTrimmedLength));
    case Shown::kDigits:
      return DigitsOf(value.Clip(0, kMaxTrimmedLength));
    case Shown::kFirstByte:
      return HexText(value.Clip(0, 1));
    default:
      return value.Text();
  }
}

// Prints the item's line, or returns it when it is not for the report.
std::optional<std::string> PrintItem(const VpdItem& item, bool skip_versions) {
  const VpdField* const field = FieldOf(item);
  if (field == nullptr || (skip_versions && field->skipped != Skipped::kNever)) return std::nullopt;
  const std::string value = ValueText(*field, item.value);
  // Digits keep no byte of the device but the line feed of the report's own.
  const std::string line = field->shown == Shown::kDigits
                               ? Format("%-*s: %s", kLabelWidth, field->label, value.c_str())
                               : LabelledLine(field->label, value);
  if (field->attribute == nullptr) return line;
  vumoPrint("%s", line.c_str());
  return std::nullopt;
}

// The result of a report whose image could not be read.
int TextResultOf(const VpdImage& image) {
  if (image.result != kVpdNoStartTag && image.result != kVpdNoEndTag) return image.result;
  Trace(image.result == kVpdNoStartTag ? "GetHBAVPDData: No start tag found (error=%d)"
                                       : "GetHBAVPDData: No end tag found (error=%d)",
        0);
  return kVpdCorrupted;
}

int XmlResultOf(const VpdImage& image) {
  if (image.result == kVpdUnavailable) return kVpdInvalid;
  const bool lacks_start = image.result == kVpdNoStartTag;
  if (xml::IsFormat2()) return lacks_start ? kVpdCorrupted : kVpdInvalid;
  Trace(lacks_start ? "RetrieveSpecificVPDField: No start tag found (error=%d)"
                    : "RetrieveSpecificVPDField: No end tag found (error=%d)",
        0);
  return kVpdCorrupted;
}

// `written` has the attributes that the element already holds; the first item with a name wins.
void PrintVPDXmlField(xml::Element& element, const VpdItem& item, bool skip_versions,
                      std::vector<std::string_view>& written) {
  const VpdField* const field = FieldOf(item);
  if (item.tag != VpdTag::kKeyword || field == nullptr || field->attribute == nullptr) return;
  if (skip_versions && field->skipped == Skipped::kInBoth) return;
  if (std::find(written.begin(), written.end(), field->attribute) != written.end()) return;

  written.push_back(field->attribute);
  element.SetIndent(item.keyword == "PN" ? xml::kTwoTabs : "");
  element.Add(field->attribute, item.value.Text());
}

}  // namespace

int GetHBAVPDData(DeviceRecord& port) {
  const VpdImage image = ReadVpdImage(port);
  if (image.result != kOk) {
    const int result = TextResultOf(image);
    vumoPrint("%s", image.failure.c_str());
    return result;
  }
  PrintHBAHeader(port);
  DisplayVpdInfo(&port, image.view());
  return kOk;
}

int GetAllHBAsVPDData() {
  return PrintPorts({.filter = IsNotFcoeFunction}, [](DeviceRecord& port) {
    const int result = GetHBAVPDData(port);
    PauseInMenus();
    OSSSleep(kSecondsBetweenPorts);
    return result == kVpdNotSupported ? kOk : result;
  });
}

int XML_EmitHbaVPDInfo(const DeviceRecord& port, xml::Framing framing) {
  xml::PortDocument document(&port, framing);
  const xml::Tag vpd("VPD");
  const VpdImage image = ReadVpdImage(port);
  if (image.result == kVpdNotSupported) {
    xml::Line("\t\t<VPD ProductIdentifier=\"\"/>");
    // The text form's words: a failure under -x has its message too.
    document.Fail(image.failure);
    return image.result;
  }
  if (image.result != kOk) {
    document.Fail(image.failure);
    return XmlResultOf(image);
  }
  if (!xml::IsFormat2()) Trace("pVpdBuf[0]=0x%x", image.buffer.front());
  PrintVdpXML(&port, image.view());
  return kOk;
}

int XML_EmitAllHBAsVPDData() {
  const PortWalk walk{
      .filter = [](const DeviceRecord& port) { return port.chip_type() > kChip5432; },
      .xml_failure = "Unable to get VPD data for all HBAs!",
  };
  return EmitPorts(walk,
                   [](DeviceRecord& port) { return XML_EmitHbaVPDInfo(port, xml::kAdapterOnly); });
}

void DisplayVpdInfo(const DeviceRecord* port, ByteView image) {
  for (const VpdItem& item : VpdItems(image, VpdZeroByte::kFiller)) {
    printVpdFieldData(item, SkipsVersions(port));
  }
}

void PrintVdpXML(const DeviceRecord* port, ByteView image) {
  const std::vector<VpdItem> items = VpdItems(image);
  const VpdItem* const identifier =
      FindFirst(items, [](const VpdItem& item) { return item.tag == VpdTag::kIdentifier; });

  xml::Element element("VPD", {.ending_alone = true});
  element.Add("ProductIdentifier", identifier ? identifier->value.Text() : "");
  std::vector<std::string_view> written;
  for (const VpdItem& item : items) PrintVPDXmlField(element, item, SkipsVersions(port), written);
}

void printVpdFieldData(const VpdItem& item, bool skip_versions) {
  if (const auto line = PrintItem(item, skip_versions))
    Trace("printVpdFieldData: %s", line->c_str());
}

void printVdp(ByteView image) {
  for (const VpdItem& item : VpdItems(image)) printVpdField(item);
}

void printVpdField(const VpdItem& item) {
  if (const auto line = PrintItem(item, false)) debugPrint(kDetailLevel, "%s", line->c_str());
}

}  // namespace kavu
