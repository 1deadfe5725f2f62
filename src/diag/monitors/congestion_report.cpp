// The screen, XML and CSV forms of the congestion counters.
#include <span>

#include "adapter/congestion.h"
#include "adapter/feature_support.h"
#include "command/unread_reads.h"
#include "diag/monitors/congestion_statistics.h"
#include "diag/monitors/csv_log.h"
#include "diag/monitors/monitor_status.h"
#include "frame/console.h"
#include "frame/format.h"
#include "inventory/capabilities.h"
#include "inventory/port_status.h"
#include "report/adapter_header.h"
#include "report/congestion_text.h"
#include "report/lines.h"

namespace kavu {
namespace {

using enum zdm::CongestionCounter;
using Order = std::span<const zdm::CongestionCounter>;

constexpr size_t kSectionRuleWidth = 42;
constexpr size_t kEntryRuleWidth = 47;

// What a counter is called in each form that shows it.
struct Names {
  const char* screen;
  const char* csv;
  const char* element = nullptr;
  const char* target_csv = csv;
  const char* screen_v1 = screen;
};

// In the order of zdm::CongestionCounter.
constexpr Names kNames[] = {
    {"Congestion Alarm Count", "CongestionAlarmCnt", "CongestionAlarmCount"},
    {"Congestion Warning Count", "CongestionWarningCnt", "CongestionWarningCount"},
    {"Cleared Congestion Count", "ClearedCnt", "ClearedCongestionCount", "ClearedCongestionCnt"},
    {"Throttled Down Count", "ThrottleDownCnt", "ThrottleDownCount"},
    {"Throttled Up Count", "ThrottledUpCnt", "ThrottleUpCount"},
    {"Returned Busy Count", "ReturnedBusyCnt", "ReturnedBusyCount"},
    {"Bottom Out Count", "BottomedOutCnt", "BottomOutCount"},
    {"Link Failure Count", "LinkFailureCnt", "LinkFailure"},
    {.screen = "Link Unknown Event Count",
     .csv = "LinkUnknownEventCnt",
     .screen_v1 = "Link Unknown Event"},
    {"Loss Of Sync Count", "LossOfSyncCnt", "SyncLoss"},
    {"Loss Of Signal Count", "LossOfSignalCnt", "SignalLoss"},
    {"Primitive Seq Protocol Error Count", "PrimSeqProtocolErrCnt"},
    {"Invalid Transmission Word Count", "InvalidTransWordCnt"},
    {"Invalid CRC Count", "InvalidCRCCnt", "InvalidCRC"},
    {.screen = "Link Device Specific Event Count",
     .csv = "LinkDeviceSpecificEventCnt",
     .screen_v1 = "Link Device Specific Event"},
    {"Delivery Failure Unknown Count", "DeliveryFailureUnknownCnt", "DeliveryFailureUnknownCount"},
    {"Delivery Timeout Count", "DeliveryTimeOutCnt", "DeliveryTimeoutCount"},
    {"Delivery Unable To Route Count", "DeliveryUnableToRouteCnt", "DeliveryUnableToRouteCount"},
    {"Delivery Failure Device Specific Count", "DeliveryFailureDeviceSpecificCnt",
     "DeliveryDeviceFailureSpecificCount"},
    {"Congestion Clear Count", "CongestionClearCnt", "PeerCongestionClearCount",
     "PeerCongestionClearCnt", "Peer Congestion Clear Count"},
    {"Congestion Lost Credit Count", "CongestionLostCreditCnt", "PeerCongestionLostCreditCount",
     "PeerCongestionLostCreditCnt", "Peer Congestion Lost Credit Count"},
    {"Congestion Credit Stall Count", "CongestionCreditStallCnt", "PeerCongestionCreditStallCount",
     "PeerCongestionCreditStallCnt", "Peer Congestion Credit Stall Count"},
    {"Congestion Oversubscription Count", "CongestionOversubscription",
     "PeerCongestionOversubcriptionCount", "PeerCongestionOversubscription",
     "Peer Congestion Oversubscription Count"},
    {"Congestion Device Specific Count", "CongestionDeviceSpecificCnt",
     "PeerCongestionDeviceSpecificCount", "PeerCongestionDeviceSpecificCnt",
     "Peer Congestion Device Specific Count"},
    {nullptr, nullptr, "PUNClearCount"},
    {"PUN Count", "PUNCnt", "PUNCount"},
    // The log of the targets names this column after the counter that it once held.
    {"Link Uncorrectable FEC Count", "LinkUncorrectableFECCnt", nullptr, "PUNClearCnt"},
};
static_assert(std::size(kNames) == kCongestionCounters);

// The runs of counters from which the forms are put together.
constexpr zdm::CongestionCounter kSignals[] = {kCongestionAlarms, kCongestionWarnings};
constexpr zdm::CongestionCounter kThrottling[] = {kCongestionsCleared, kThrottledUp, kThrottledDown,
                                                  kBottomedOut, kReturnedBusy};
constexpr zdm::CongestionCounter kLink[] = {kLinkFailures, kLinkUnknownEvents, kSyncLosses,
                                            kSignalLosses, kLinkDeviceEvents,  kProtocolErrors,
                                            kInvalidWords, kInvalidCrcs};
constexpr zdm::CongestionCounter kDelivery[] = {kDeliveryUnknown, kDeliveryTimeouts,
                                                kDeliveryUnroutable, kDeliveryDeviceEvents};
constexpr zdm::CongestionCounter kCongestion[] = {
    kCongestionClears, kCongestionLostCredits, kCongestionCreditStalls,
    kCongestionOversubscriptions, kCongestionDeviceEvents};
constexpr zdm::CongestionCounter kFec[] = {kUncorrectableFec};
constexpr zdm::CongestionCounter kPun[] = {kPuns};
constexpr zdm::CongestionCounter kPunClear[] = {kPunClears};
constexpr zdm::CongestionCounter kLinkV1[] = {kProtocolErrors, kInvalidCrcs,  kInvalidWords,
                                              kLinkFailures,   kSignalLosses, kSyncLosses};
constexpr zdm::CongestionCounter kLinkEventsV1[] = {kLinkUnknownEvents, kLinkDeviceEvents};

using Form = std::span<const Order>;
constexpr Order kPortMitigation[] = {kSignals, kThrottling};
constexpr Order kPortNotifications[] = {kLink, kDelivery, kCongestion, kFec};
constexpr Order kPortCsv[] = {kSignals, kThrottling, kLink, kDelivery, kCongestion, kFec};
constexpr Order kPortV1[] = {kLinkV1, kSignals};
constexpr Order kTargetMitigation[] = {kThrottling};
constexpr Order kTargetNotifications[] = {kLink, kCongestion, kFec, kPun};
constexpr Order kTargetCsv[] = {kThrottling, kLink, kDelivery, kCongestion, kPun, kFec};
constexpr Order kTargetXml[] = {kThrottling, kLink, kDelivery, kCongestion, kPun, kPunClear};
constexpr Order kTargetV1[] = {kLinkV1, kLinkEventsV1, kDelivery, kCongestion};

using NameColumn = const char* Names::*;

// Calls `visit(name, counter)` for each counter of the form that has a name in this column.
template <typename Visit>
void ForEachNamed(Form form, NameColumn column, Visit visit) {
  for (const Order order : form) {
    for (const zdm::CongestionCounter counter : order) {
      if (const char* name = kNames[counter].*column) visit(name, counter);
    }
  }
}

void PrintCounters(const ScmrStatisticsEntry& entry, Form form, NameColumn column) {
  ForEachNamed(form, column, [&](const char* name, size_t counter) {
    vumoPrint("%s: %lu", name, entry.counters[counter]);
  });
}

void PrintSection(const char* title, const ScmrStatisticsEntry& entry, Form form) {
  vumoPrint("%s", title);
  PrintRule(kSectionRuleWidth);
  PrintCounters(entry, form, &Names::screen);
}

// What follows the lines that name a port or a target.
void PrintBody(const ScmrStatisticsEntry& entry, size_t rule, Form mitigation, Form notifications) {
  vumoPrint("Time       : %s", entry.time.c_str());
  if (entry.state) vumoPrint("Status     : %s", entry.state);
  PrintRule(rule);
  if (entry.status == kOk) {
    PrintSection("Congestion Mitigation", entry, mitigation);
    PrintRule(kSectionRuleWidth);
    PrintSection("Rx Fabric Performance Impact Notifications", entry, notifications);
  } else {
    vumoPrint("%s", entry.status_text.c_str());
  }
  PrintRule(kEntryRuleWidth);
}

// Says so when the feature is off, for then there is nothing else to show.
bool SayIfDisabled(const ScmrStatisticsList& list) {
  if (list.empty() || list.front().status != kCongestionDisabled) return false;
  vumoPrint("%s", list.front().status_text.c_str());
  return true;
}

std::string CsvHeader(Form form, NameColumn column) {
  std::string header = R"("Time","WWPN")";
  ForEachNamed(form, column, [&](const char* name, size_t) { header += Format(",\"%s\"", name); });
  return header + "\n";
}

std::string CsvRows(const ScmrStatisticsList& list, bool initiator, Form form) {
  std::string rows;
  for (const ScmrStatisticsEntry& entry : list) {
    if (entry.is_initiator() != initiator || entry.status != kOk) continue;
    rows += entry.time + "," + ColonHex(entry.wwpn);
    ForEachNamed(form, &Names::screen, [&](const char*, size_t counter) {
      rows += Format(",%lu", entry.counters[counter]);
    });
    rows += '\n';
  }
  return rows;
}

void EmitEntry(const ScmrStatisticsEntry& entry) {
  constexpr std::string_view kOuter = "\t\t\t";
  constexpr std::string_view kInner = "\t\t\t\t";
  const bool initiator = entry.is_initiator();
  const xml::Tag tag(initiator ? "Initiator" : "Target", kOuter);
  xml::Leaf(initiator ? kOuter : kInner, "PortName", ColonHex(entry.wwpn));
  xml::Leaf(kInner, "TimeStamp", entry.time);
  if (entry.state) return xml::Leaf(kInner, "DeviceStatus", entry.state);
  const Form form = initiator ? Form(kPortMitigation) : kTargetXml;
  ForEachNamed(form, &Names::element, [&](const char* name, size_t counter) {
    xml::Leaf(kInner, name, std::to_string(static_cast<int64_t>(entry.counters[counter])));
  });
}

void PrintLastEvents(const zdm::PortProperty& property) {
  if (property.current_events == 0) vumoPrint("Last Event: %s", "None");
  for (const char* event : CurrentEventTexts(property.current_events)) {
    vumoPrint("Last Event: %s", event);
  }
  vumoPrint("Seconds Since Last Event: %u (sec)", property.seconds_since_last_event);
}

}  // namespace

void PrintSANCongestionV2Stats(DeviceRecord& port, const ScmrStatisticsList& list) {
  const std::string state = FreshPortState(port);
  if (SayIfDisabled(list)) return;
  for (const ScmrStatisticsEntry& entry : list) {
    if (!entry.is_initiator()) continue;
    vumoPrint("HBA WWNN   : %s", ColonHex(entry.wwnn).c_str());
    vumoPrint("HBA WWPN   : %s", ColonHex(entry.wwpn).c_str());
    vumoPrint("HBA PID    : %s", ColonHex(entry.port_id).c_str());
    vumoPrint("HBA Status : %s", state.c_str());
    PrintBody(entry, kSectionRuleWidth, kPortMitigation, kPortNotifications);
  }
}

void PrintSANCongestionV2TargetStats(DeviceRecord&, const ScmrStatisticsList& list) {
  if (SayIfDisabled(list)) return;
  for (const ScmrStatisticsEntry& entry : list) {
    if (entry.is_initiator()) continue;
    vumoPrint("Target WWPN: %s", ColonHex(entry.wwpn).c_str());
    vumoPrint("Target WWNN: %s", ColonHex(entry.wwnn).c_str());
    vumoPrint("Target PID : %s", ColonHex(entry.port_id).c_str());
    PrintBody(entry, kEntryRuleWidth, kTargetMitigation, kTargetNotifications);
  }
}

void PrintSANCongestionStats(DeviceRecord& port, const ScmrStatisticsList& list) {
  DisplayAdapterPortScmrStats(port, true);
  if (SayIfDisabled(list)) return;
  for (const ScmrStatisticsEntry& entry : list) {
    vumoPrint("%s: %s", entry.is_initiator() ? "Initiator" : "Device",
              ColonHex(entry.wwpn).c_str());
    vumoPrint("Time: %s", entry.time.c_str());
    if (entry.state) vumoPrint("Status: %s", entry.state);
    PrintRule(kEntryRuleWidth);
    if (entry.status == kOk) {
      PrintCounters(entry, entry.is_initiator() ? Form(kPortV1) : kTargetV1, &Names::screen_v1);
    } else {
      vumoPrint("%s", entry.status_text.c_str());
    }
    PrintRule(kEntryRuleWidth);
  }
}

int XML_EmitSANCongestionV2StatsResult(const DeviceRecord& port, const ScmrStatisticsList& list,
                                       xml::Framing framing) {
  const xml::PortDocument document(&port, framing);
  for (const ScmrStatisticsEntry& entry : list) {
    if (entry.status == kOk || entry.state) EmitEntry(entry);
  }
  return kOk;
}

std::string SANCongestionV2CsvHeader() { return CsvHeader(kPortCsv, &Names::csv); }

std::string SANCongestionV2TargetCsvHeader() { return CsvHeader(kTargetCsv, &Names::target_csv); }

void ExportSANCongestionV2StatsToCSVFile(const std::string& path, const ScmrStatisticsList& list) {
  AppendToLog(path, CsvRows(list, true, kPortCsv));
}

void ExportSANCongestionV2TargetStatsToCSVFile(const std::string& path,
                                               const ScmrStatisticsList& list) {
  AppendToLog(path, CsvRows(list, false, kTargetCsv));
}

void DisplayAdapterPortScmrStats(DeviceRecord& port, bool show) {
  if (!CheckFeatureSupport(port, Feature::kCongestionManagement)) {
    Report(NotSupportedOn(port, kAdapterUnsupported));
    return;
  }
  if (!show) return;
  const bool is_virtual = isVirtualPortHBA(port);
  PrintRule(kEntryRuleWidth);
  vumoPrint("HBA Instance: %u (%s %s %d)", port.instance, port.model().c_str(),
            is_virtual ? "vport" : "port",
            is_virtual ? GetVirtualPortID(port) : GetPortIndex(port));
  vumoPrint("Port Name: %s", ColonHex(port.wwpn()).c_str());
  vumoPrint("PortID: %s", ColonHex(port.port_id()).c_str());
  vumoPrint("HBA Status: %s", ShownPortState(port).c_str());

  const std::optional<uint8_t> flags = CoreGetSanCongMgmtFabricConnectionMode(port);
  if (!flags) NoteUnread(port.instance, kFabricFlagsRead);
  const bool registered = flags.value_or(0) & kRdfCompleted;
  if (registered && !CoreIsDriverWithSanCongMgmtV2Support(port)) {
    PrintLastEvents(port.DevicePortProperty);
  } else {
    vumoPrint(
        "Congestion Current State: %s",
        registered ? CongestionStateText(port.DevicePortProperty.congestion_state) : "Unknown");
  }
  PrintRule(kEntryRuleWidth);
}

}  // namespace kavu
