#include "persist/lun_report.h"

#include <algorithm>

#include "frame/console.h"
#include "frame/format.h"
#include "frame/text.h"
#include "inventory/device_list.h"
#include "inventory/targets.h"
#include "persist/binding_report.h"
#include "persist/stored_data.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/port_walk.h"
#include "report/target_text.h"
#include "report/value_text.h"
#include "xml/writer.h"

namespace kavu {
namespace {

// Higher LUNs are shown only when asked for by number.
constexpr uint16_t kLastListedLun = 255;
// What two of the reports give without a port.
constexpr int kNoPortForReport = 111;

struct LunRow {
  const DeviceRecord* port;
  const TargetRecord* target;
  const FoLunDataEntry* entry;
  uint16_t lun;
  bool enabled;
};
using LunRows = std::vector<LunRow>;

LunRow RowOf(const DeviceRecord& port, const TargetRecord& target, const FoLunDataEntry& entry,
             uint16_t lun) {
  return {&port, &target, &entry, lun, (entry.luns[lun] & kFoLunEnabled) != 0};
}

void AppendRows(LunRows& rows, const DeviceRecord& port, const TargetRecord& target,
                const FoLunDataEntry& entry) {
  std::vector<uint16_t> numbers;
  for (const LunRecord& lun : target.luns) {
    if (lun.LunID <= kLastListedLun) numbers.push_back(lun.LunID);
  }
  std::sort(numbers.begin(), numbers.end());
  for (const uint16_t number : numbers) rows.push_back(RowOf(port, target, entry, number));
}

// None when the data could not be read.
LunRows RowsOf(const DeviceRecord& port, const TargetRecord& target, const LunData& data) {
  LunRows rows;
  if (!data.list) return rows;
  for (const FoLunDataEntry* entry : UsedEntries(*data.list)) {
    if (HasNames(*entry, target.wwnn(), target.wwpn())) AppendRows(rows, port, target, *entry);
  }
  return rows;
}

// The rows that a rule follows.
enum class RuleAfter { kNone, kEnabled, kDisabled };

void PrintTable(const LunRows& rows, RuleAfter rule = RuleAfter::kNone) {
  vumoPrint("Enable Type        Target/LUN Info         Port Name               LUN ID");
  vumoPrint("------ ----------- ----------------------- ----------------------- ------");
  for (const LunRow& row : rows) {
    vumoPrint(
        "%6s%12s%24s %s %d", YesNoText(row.enabled), GetDeviceTypeStr(*row.target).c_str(),
        ListedTargetFact(*row.port, *row.target, TargetFact::kInquiry, Trim(row.target->product()))
            .c_str(),
        ColonHex(row.entry->port_name).c_str(), row.lun);
    if (rule == (row.enabled ? RuleAfter::kEnabled : RuleAfter::kDisabled)) PrintRule();
  }
}

int ReportNoMasks(const Wwn& wwpn) {
  return ReportFailure(kNoBinding,
                       "Selective LUN configuration not available on selected target (WWPN %s)!",
                       ColonHex(wwpn).c_str());
}

// The blanks before the element and before its last attribute.
struct Spacing {
  int indent;
  int gap;
};
constexpr Spacing kListSpacing{16, 17};
constexpr Spacing kSingleSpacing{0, 1};

// The first format lists only what is enabled.
void EmitRow(const LunRow& row, Spacing spacing) {
  const std::string port_name = ColonHex(row.entry->port_name);
  if (xml::IsFormat2()) {
    xml::Line(
        "\t\t<SelectiveLunInfo Enable=\"%s\" Type=\"%s\" LUNInfo=\"%s\" LUNWWPN=\"%s\" "
        "LUNID=\"%u\" />",
        YesNoText(row.enabled), row.target ? GetDeviceTypeStr(*row.target).c_str() : "Device",
        row.target ? TargetIdentityText(*row.port, *row.target).c_str() : kNotAvailable,
        port_name.c_str(), row.lun);
  } else if (row.enabled) {
    xml::Line("%s<EnabledLUN ID=\"%u\"  LUNWWNN=\"%s\"%sLUNWWPN=\"%s\" />",
              std::string(spacing.indent, ' ').c_str(), row.lun,
              ColonHex(row.entry->node_name).c_str(), std::string(spacing.gap, ' ').c_str(),
              port_name.c_str());
  } else {
    return;
  }
  PrintBlankLine();
}

std::optional<xml::TargetElement> TargetElementIf(bool wanted, const TargetRecord* target) {
  if (!wanted) return std::nullopt;
  return std::optional<xml::TargetElement>(std::in_place, target);
}

void EmitRows(const LunRows& rows, bool target_elements) {
  for (const LunRow& row : rows) {
    const auto element = TargetElementIf(target_elements && xml::IsFormat2(), row.target);
    EmitRow(row, kListSpacing);
  }
}

struct PortLayout {
  bool adapter_element;
  bool list_element;     // second format only
  bool target_elements;  // around each line in the second format, and each target in the first
};

// The LUNs of one target or, for null, of all. False when the store could not be read.
bool EmitPort(const DeviceRecord& port, const TargetRecord* only, PortLayout layout) {
  const xml::AdapterElement adapter(&port, xml::AdapterStyle::kSpaced, layout.adapter_element);
  std::optional<xml::Tag> list;
  if (layout.list_element && xml::IsFormat2()) list.emplace("SelectiveLUN");
  if (!only && port.targets().empty()) return true;

  const LunData data = ReadLunData(port);
  const auto emit = [&](const TargetRecord& target) {
    const bool enclosed = !xml::IsFormat2() && (layout.target_elements || !only);
    const auto element = TargetElementIf(enclosed, &target);
    EmitRows(RowsOf(port, target, data), layout.target_elements);
  };
  if (only) {
    emit(*only);
  } else {
    for (const TargetRecord& target : port.targets()) emit(target);
  }
  return data.status == kOk;
}

void EmitSingleLun(const DeviceRecord& port, const LunRow& row, SingleLunFrame frame) {
  xml::Document document(frame.header);
  document.OmitStatus();
  {
    const xml::AdapterElement adapter(&port, xml::AdapterStyle::kTabbed, frame.adapter);
    const auto element = TargetElementIf(frame.target && row.enabled, row.target);
    EmitRow(row, kSingleSpacing);
  }
  if (frame.status) xml::WriteStatus({});
}

// What a report says of a port whose store could not be read.
int ReportUnreadLunData(const DeviceRecord& port, const LunData& data) {
  return data.status == kNoMemory ? ReportNoMemory() : ReportStoreUnreadable(port, data.status);
}

}  // namespace

int retrieveLunDataSpecificTargetSpecificLun(DeviceRecord* port, const Wwn& wwnn, const Wwn& wwpn,
                                             uint16_t lun) {
  if (!port) return ReportFailure(kNoPortForReport, kAdapterNotFoundText);
  const LunData data = ReadLunData(*port);
  if (!data.list) return ReportUnreadLunData(*port, data);
  const FoLunDataEntry* entry = FindEntry(*data.list, wwnn, wwpn);
  if (!entry) return ReportNoMasks(wwpn);
  TargetRecord* target = TargetOf(*port, *entry);
  if (!target) return ReportTargetAbsent(wwpn);
  if (lun >= kFoMaxLuns || !FindLunInLunList(*target, lun)) {
    return ReportFailure(kLunNotFound, "Error: Specified LUN ID (%d) is invalid!", lun);
  }

  const LunRow row = RowOf(*port, *target, *entry, lun);
  if (!output.bXmlOutPut) {
    PrintHBAHeader(*port);
    PrintTable({row});
  } else if (row.enabled) {
    XML_EmitSelectiveSingleLunInfo(*port, target, *entry, lun);
  } else {
    XML_EmitUnSelectiveSingleLunInfo(*port, target, *entry, lun);
  }
  return kOk;
}

int retrieveLunDataSpecificTarget(DeviceRecord* port, const Wwn& wwnn, const Wwn& wwpn) {
  if (!port) return ReportAdapterNotFound();
  const TargetRecord* target = FindTargetByWWNNAndWWPNInTargetList(*port, wwnn, wwpn);
  if (output.bXmlOutPut) {
    if (target) return XML_EmitSelectiveLuns(port, target);
    XML_EmitErrorMessage(port, nullptr, xml::kStatusFailed,
                         Format("Specified device not found (%s)!", ColonHex(wwpn).c_str()), 0);
    return kTargetNotFound;
  }
  const LunData data = ReadLunData(*port);
  if (!data.list) return ReportUnreadLunData(*port, data);
  if (data.list->entry_count == 0) return ReportNoMasks(wwpn);
  PrintHBAHeader(*port);
  PrintTable(target ? RowsOf(*port, *target, data) : LunRows(), RuleAfter::kEnabled);
  return kOk;
}

int retrieveLunDataAll(DeviceRecord* port) {
  if (!port) return ReportFailure(kNoPortForReport, kAdapterNotFoundText);
  // A port that sees no target is in a state, which fails no report of its LUNs.
  if (port->targets().empty()) return Report(NoTargetsState(*port));
  if (output.bXmlOutPut) return XML_EmitSelectiveLuns(port, nullptr);

  const LunData data = ReadLunData(*port);
  if (!data.list) return ReportUnreadLunData(*port, data);
  if (data.list->entry_count == 0) {
    return ReportFailure(
        kNoBinding, "LUN configuration is disabled with this HBA %u. No persistent binding data!",
        port->instance);
  }
  LunRows rows;
  for (const FoLunDataEntry* entry : UsedEntries(*data.list)) {
    if (const TargetRecord* target = TargetOf(*port, *entry)) {
      AppendRows(rows, *port, *target, *entry);
    }
  }
  PrintHBAHeader(*port);
  PrintTable(rows);
  return kOk;
}

bool DisplaySelectiveLunsThisOneTarget(DeviceRecord& port, const TargetRecord& target) {
  const LunData data = ReadLunData(port);
  if (!data.list) return false;
  PrintTargetHeader(&port, &target);
  PrintTable(RowsOf(port, target, data), RuleAfter::kDisabled);
  return true;
}

int XML_EmitSelectiveLuns(const DeviceRecord* port, const TargetRecord* target,
                          xml::Framing framing, bool target_elements) {
  xml::Document document(framing.document);
  bool readable = true;
  if (port) {
    readable = EmitPort(*port, target, {framing.adapter, !target, target_elements});
  } else if (target) {
    document.Fail("Invalid Target/Device Combination");
  } else {
    // A port that could not be read is named in the status, and shown not.
    const WalkResult walked = WalkReportPorts({.keeps_statuses = true}, [&](DeviceRecord& each) {
      const bool read = EmitPort(each, nullptr, {true, false, target_elements});
      readable &= read;
      return read ? kOk : kPersistentReadFailed;
    });
    if (walked.unread && framing.document) {
      document.Fail(WithFailures(readable ? "" : kStoreUnreadableText, walked));
      return readable ? *walked.unread : kPersistentReadFailed;
    }
  }
  if (readable || !framing.document) return kOk;
  document.Fail(kStoreUnreadableText);
  return kPersistentReadFailed;
}

bool XML_EmitSelectiveLunsThisOneTarget(const DeviceRecord& port, const TargetRecord& target,
                                        bool target_elements) {
  const LunData data = ReadLunData(port);
  EmitRows(RowsOf(port, target, data), target_elements);
  return data.list != nullptr;
}

void XML_EmitSelectiveSingleLunInfo(const DeviceRecord& port, const TargetRecord* target,
                                    const FoLunDataEntry& entry, uint16_t lun,
                                    SingleLunFrame frame) {
  EmitSingleLun(port, {&port, target, &entry, lun, true}, frame);
}

void XML_EmitUnSelectiveSingleLunInfo(const DeviceRecord& port, const TargetRecord* target,
                                      const FoLunDataEntry& entry, uint16_t lun,
                                      SingleLunFrame frame) {
  EmitSingleLun(port, {&port, target, &entry, lun, false}, frame);
}

}  // namespace kavu
