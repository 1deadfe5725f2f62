#include "flash/versions/memo_report.h"

#include "adapter/flash_status.h"
#include "flash/image/component_versions.h"
#include "flash/versions/memo_block.h"
#include "flash/versions/multiboot_version.h"
#include "flash/versions/version_reports.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/device_list.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "report/region_read.h"
#include "report/value_text.h"
#include "xml/adapter_element.h"
#include "xml/writer.h"

namespace kavu {
namespace {

constexpr int kMemoLabelWidth = 18;
constexpr size_t kMemoRuleWidth = 27;
constexpr int kMonths = 12;

// The digits of the build date, YYYYMMDD.
struct DatePart {
  size_t offset;
  size_t digits;
};
constexpr DatePart kYear = {0, 4};
constexpr DatePart kMonth = {4, 2};
constexpr DatePart kDay = {6, 2};

const char* ToolName(ByteView id) {
  constexpr std::pair<const char*, const char*> kTools[] = {
      {"XCLI", "Ambrolux CLI"},       {"XGUI", "Ambrolux GUI"},
      {"VFAB", "Manufacturing Tool"}, {"CVFS", "DOS Flash Update Utility"},
      {"CVFL", "Flash Update Tool"},
  };
  for (const auto& [known, name] : kTools) {
    if (SameWord(id.Chars(), known)) return name;
  }
  return "Unknown";
}

std::string BuildDate(const SFlashMemoBlock& block) {
  const ByteView date = ByteView::OfRecord(block.build_date);
  const auto text = [date](DatePart part) {
    return DeviceText(date.Clip(part.offset, part.digits));
  };
  const int month = LeadingInteger(text(kMonth));
  return Format("%s %s%s %s", GetAbbreviationNameOfMonth(month > kMonths ? 1 : month),
                text(kDay).c_str(), output.bXmlOutPut ? "" : ",", text(kYear).c_str());
}

Rows MemoRows(const SFlashMemoBlock& block, MemoView view) {
  const bool has_family = !ByteView(block.ffv).Clip(0, sizeof(Version3)).IsAll(0);
  const Row multiboot = {"MBI Version", "MBIVer", VersionTriple(block.multiboot)};
  Row family = {"Family FW Version", "FamilyFwVer",
                has_family ? VersionTriple(block.ffv) : multiboot.value};
  if (view == MemoView::kFamilyVersion) return {family};
  if (view == MemoView::kMultibootVersion) return {multiboot};

  Trace("DisplayAdapterFlashMemoBlock: Activation Compatibility Level=%d", block.activation_level);
  family.shown = has_family;
  return {
      {"FMB Version", "FMBVer", Format("%d", block.version)},
      family,
      multiboot,
      {"MBI Build Date", "MBIBuildDate", BuildDate(block)},
      {"Flash Tool ID", "ToolId", ToolName(ByteView::OfRecord(block.tool_id))},
      {"Flash Tool Version", "ToolVer",
       FormatVersion(block.tool_version, block.tool_version.size(), VersionStyle::kPaddedButFirst)},
      {"Last Update Time", "LastUpdateTime",
       Format("%02d:%02d:%02d %s %02d, %04d", block.update_hour, block.update_minute,
              block.update_second, GetAbbreviationNameOfMonth(block.update_month), block.update_day,
              block.update_year)},
  };
}

void PrintMemoHeader(const DeviceRecord& port) {
  PrintRule(kMemoRuleWidth);
  vumoPrint("%s (SN %s) ", port.model().c_str(), ShownText(GetAdapterSerialNo(port)).c_str());
  vumoPrint("Port %d Instance %u", GetPortIndex(port), port.instance);
  PrintRule(kMemoRuleWidth);
}

void EmitOnThreeLines(const char* element, const std::string& value) {
  const xml::Tag tag(element);
  xml::Line("%s", value.c_str());
}

int ReportBlock(const DeviceRecord& port, const Rows& rows) {
  if (!output.bXmlOutPut) {
    PrintMemoHeader(port);
    PrintRows(rows, kMemoLabelWidth);
    return kOk;
  }
  const xml::PortDocument document(&port, xml::kWholeDocument, xml::AdapterStyle::kSpaced);
  const xml::Tag record("FlashRecord");
  for (const Row& row : rows) {
    if (row.shown) EmitOnThreeLines(row.attribute, row.value);
  }
  return kOk;
}

Outcome Unreadable(const DeviceRecord& port, int status) {
  const std::string hba = Format("HBA %u (%s)", port.instance, port.model().c_str());
  switch (status) {
    case kMemoBlockInvalid:
      return Failure(status, "Unable to read flash memo block of %s. Signature or Checksum error!",
                     hba.c_str());
    case kAdapterUnsupported:
      return Failure(status, "Command not supported with current %s!", hba.c_str());
    case kNoMemory:
      return Failure(kNoMemory, kNoMemoryText);
    default:
      return Failure(status, "Unable to read flash layout table of %s!", hba.c_str());
  }
}

// The multiboot version from elsewhere, which could not be read either.
Outcome VersionUnread(const DeviceRecord& port, int status) {
  return Failure(status, "%s", MultibootUnread(port).message.c_str());
}

// The multiboot version from wherever else the adapter keeps it, after the block's read failed
// with `unread`. A chip without the block has it there; for a block that could not be read, that
// counts as a failure: one of the block's read names it, and is the result.
int ReportWithoutBlock(const DeviceRecord& port, bool with_header, int unread) {
  std::string digits;
  const int status = RetrieveMBIVersionFromAdapter(port, digits);
  const std::string version =
      status == kOk ? DottedPairs(Cut(digits, kMultibootDigits)) : kNotAvailable;
  if (!output.bXmlOutPut) {
    if (with_header) PrintMemoHeader(port);
    vumoPrint("MBI Version   : %s", version.c_str());
    if (unread != kAdapterUnsupported) return Report(Unreadable(port, unread));
    return status == kOk ? status : Report(VersionUnread(port, status));
  }
  xml::PortDocument document(&port, {.adapter = with_header}, xml::AdapterStyle::kSpaced);
  EmitOnThreeLines("MBIVer", version);
  // A chip without the block gives its version as the failure's message, as it always has, and
  // then ends with that failure too; a block, or a version, that could not be read is named.
  if (unread == kAdapterUnsupported) {
    if (status == kOk) {
      document.Fail(version);
      return unread;
    }
    document.Fail(VersionUnread(port, status).message);
    return status;
  }
  const Outcome failure = Unreadable(port, unread);
  document.Fail(failure.message);
  return failure.result;
}

}  // namespace

int DisplayAdapterFlashMemoBlock(const DeviceRecord* port, MemoView view) {
  if (!port) return ReportNoAdapters();
  // Without the records that say which set runs, no block is shown as the running image's.
  const std::optional<uint32_t> region = ActiveMemoBlockRegion(*port);
  if (!region) return Report(ActiveRegionsUnreadable(kRegionUnreadable));
  SFlashMemoBlock block;
  const int status = port->chip_type() < kChip2031 ? kAdapterUnsupported
                                                   : ReadFlashMemoBlock(*port, *region, block);
  if (status == kOk) return ReportBlock(*port, MemoRows(block, view));
  if (view != MemoView::kMultibootVersion) return Report(Unreadable(*port, status));
  return ReportWithoutBlock(*port, port->chip_type() >= kChip2031, status);
}

const char* GetAbbreviationNameOfMonth(int month) {
  constexpr const char* kNames[kMonths] = {"Jan.", "Feb.", "Mar.",  "Apr.", "May",  "June",
                                           "July", "Aug.", "Sept.", "Oct.", "Nov.", "Dec."};
  return month >= 1 && month <= kMonths ? kNames[month - 1] : "";
}

}  // namespace kavu
