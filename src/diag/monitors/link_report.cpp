// The screen, XML and CSV forms of a pass of the link status monitor.
#include <span>

#include "diag/monitors/csv_log.h"
#include "diag/monitors/link_status.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/status.h"
#include "report/adapter_header.h"
#include "report/lines.h"

namespace kavu {
namespace {

constexpr size_t kHeaderRuleWidth = 43;

struct Counter {
  uint32_t zdm::Statistics::*value;
  const char* attribute = nullptr;
};
constexpr Counter kLinkFailure = {&zdm::Statistics::link_failures, "LinkFailure"};
constexpr Counter kVirtualLinkFailure = {&zdm::Statistics::sync_losses, "VirtLinkFailure"};
constexpr Counter kSymbolError = {&zdm::Statistics::invalid_crcs, "SymbolError"};
constexpr Counter kFrameCheck = {&zdm::Statistics::protocol_errors, "FrameCheck"};

constexpr Counter kFcCounters[] = {
    kLinkFailure,
    {&zdm::Statistics::sync_losses, "SyncLoss"},
    {&zdm::Statistics::signal_losses, "SignalLoss"},
    {&zdm::Statistics::invalid_crcs, "InvalidCRC"},
    {&zdm::Statistics::protocol_errors},
    {&zdm::Statistics::invalid_words},
};
constexpr Counter kFcoeCounters[] = {kLinkFailure, kVirtualLinkFailure, kSymbolError, kFrameCheck};
constexpr Counter kFcoeCsvCounters[] = {kLinkFailure, kVirtualLinkFailure, kFrameCheck,
                                        kSymbolError};
using Counters = std::span<const Counter>;

// The widths of the counters on the screen.
constexpr int kFcWidths[] = {8, 8, 8, 8, 9, 13};
constexpr int kFcoePortWidths[] = {8, 8, 9, 9};
constexpr int kFcoeTargetWidths[] = {8, 8, 9, 8, 10, 10};

constexpr char kFcColumnRule[] =
    "----------------------- -------- -------- -------- -------- ---------   -----------";

void PrintShortcuts() {
  vumoPrint("Link Status");
  PrintRule(kHeaderRuleWidth);
  vumoPrint(
      "General keyboard shortcuts:\n"
      "      R     - Reset current\n"
      "      C     - Refresh current\n"
      "      T     - Refresh total\n"
      "      ENTER - Cancel the current task");
  PrintRule(kHeaderRuleWidth);
}

void PrintFcColumns() {
  vumoPrint("Port Name               Link     Sync     Signal   Invalid  Seq Proto   Invalid     ");
  vumoPrint(
      "                        Failure  Loss     Loss     CRC      Error       Trans Word      ");
  vumoPrint(kFcColumnRule);
}

void PrintLinkStatHeader() {
  PrintShortcuts();
  PrintFcColumns();
}

void PrintFCoELinkStatHeader() {
  PrintShortcuts();
  vumoPrint("Port Name               Link     VirtLink  Symbol   Frame");
  vumoPrint("                        Failure  Failure   Error    Check");
  vumoPrint("----------------------- -------- --------- -------- --------");
}

void PrintRow(const LinkStatusEntry& entry, Counters counters, std::span<const int> widths) {
  if (entry.unread()) return vumoDiagnosticsPrint("%s\n", entry.status_text.c_str());
  std::string row = ColonHex(entry.wwpn);
  if (entry.state) return vumoDiagnosticsPrint("%s %s\n", row.c_str(), entry.state);
  for (size_t column = 0; column < counters.size(); ++column) {
    row += Format(" %*u", widths[column], entry.counters.*counters[column].value);
  }
  vumoDiagnosticsPrint("%s\n", row.c_str());
}

// The Fibre Channel form shows a count of 2^31 and more as a negative number.
int Emit(const DeviceRecord& port, const LinkStatusList& list, xml::Framing framing, bool fcoe) {
  const xml::PortDocument document(&port, framing);
  for (const LinkStatusEntry& entry : list) {
    if (entry.unread()) continue;
    xml::Element element("LinkStatus");
    element.AddFormatted("PortName", "%s(%s)", entry.type.c_str(), ColonHex(entry.wwpn).c_str());
    if (entry.state) element.Add("DeviceStatus", entry.state);
    for (const Counter& counter : fcoe&& entry.is_port() ? Counters(kFcoeCounters) : kFcCounters) {
      if (entry.state) break;
      if (!counter.attribute) continue;
      const uint32_t count = entry.counters.*counter.value;
      element.Add(counter.attribute,
                  fcoe ? std::to_string(count) : std::to_string(static_cast<int32_t>(count)));
    }
    element.Add("TimeStamp", entry.time);
  }
  return kOk;
}

enum class Entries { kPort, kTargets, kAll };

std::string CsvRows(const LinkStatusList& list, Entries wanted, Counters counters) {
  std::string rows;
  for (const LinkStatusEntry& entry : list) {
    if (entry.unread() || entry.state ||
        wanted == (entry.is_port() ? Entries::kTargets : Entries::kPort))
      continue;
    rows += entry.time + "," + ColonHex(entry.wwpn);
    for (const Counter& counter : counters) rows += Format(",%u", entry.counters.*counter.value);
    rows += '\n';
  }
  return rows;
}

}  // namespace

void PrintLinkStatusResult(DeviceRecord& port, const LinkStatusList& list) {
  PrintHBAHeader(port);
  PrintLinkStatHeader();
  for (const LinkStatusEntry& entry : list) PrintRow(entry, kFcCounters, kFcWidths);
}

void PrintFCoELinkStatusResult(DeviceRecord& port, const LinkStatusList& list) {
  PrintHBAHeader(port);
  PrintFCoELinkStatHeader();
  bool first_target = true;
  for (const LinkStatusEntry& entry : list) {
    if (entry.is_port()) {
      PrintRow(entry, kFcoeCounters, kFcoePortWidths);
      continue;
    }
    if (std::exchange(first_target, false)) {
      vumoPrint(kFcColumnRule);
      PrintFcColumns();
    }
    PrintRow(entry, kFcCounters, kFcoeTargetWidths);
  }
}

int XML_EmitLinkStatusResult(const DeviceRecord& port, const LinkStatusList& list,
                             xml::Framing framing) {
  return Emit(port, list, framing, false);
}

int XML_EmitFCoELinkStatusResult(const DeviceRecord& port, const LinkStatusList& list,
                                 xml::Framing framing) {
  return Emit(port, list, framing, true);
}

void ExportFcHBALinkStatusResultToCsvFile(const LinkStatusList& list, const std::string& path) {
  AppendToLog(path, CsvRows(list, Entries::kPort, kFcCounters));
}

void ExportFcoeHBALinkStatusResultToCsvFile(const LinkStatusList& list, const std::string& path) {
  AppendToLog(path, CsvRows(list, Entries::kPort, kFcoeCsvCounters));
}

void ExportFcTargetLinkStatusResultToCsvFile(const LinkStatusList& list, const std::string& path) {
  AppendToLog(path, CsvRows(list, Entries::kTargets, kFcCounters));
}

void SaveLinkStatusToLogFile(const LinkStatusList& list, std::FILE* stream) {
  std::fputs(
      "Time,fc-WWPN,fc-Link Failure Counts,fc-Loss of Sync,fc-Loss of Signal,fc-Invalid CRC,"
      "fc-PrimSeqProtocol Error,fc-Invalid Trans Word,\n",
      stream);
  std::fputs(CsvRows(list, Entries::kAll, kFcCounters).c_str(), stream);
}

}  // namespace kavu
