#include "diag/monitors/bb_credit.h"

#include "adapter/firmware_counters.h"
#include "diag/monitors/csv_log.h"
#include "diag/monitors/loop.h"
#include "diag/monitors/settings.h"
#include "frame/console.h"
#include "frame/status.h"
#include "inventory/records.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "zdm/chip_kind.h"

namespace kavu {
namespace {

// As the BB credit report says it when the same counters cannot be read.
constexpr char kCreditsUnreadText[] = "Unable to query adapter bb credit info!";

bool CountsLostCredits(const DeviceRecord& port) {
  if (port.chip_type() != kChipZolt) return port.chip_type() == kChipFenno;
  return ByteView::OfRecord(port.DeviceChipProperty).U16(zdm::kChipKindOffset) != 0;
}

// XML mode shows no readings, only whether the last one succeeded.
int WatchCredits(DeviceRecord& port) {
  xml::PortDocument document(&port, MonitorFraming());
  const Schedule schedule = ReadSchedule(UserHBAStatTable);
  int result = kOk;
  const auto pass = [&] {
    FwPrivateStats statistics{};
    result = GetAdapterFwPrivateStatsData(port, statistics, schedule.seconds);
    if (!output.bXmlOutPut) {
      if (result == kOk) {
        PrintHBABBCreditStats(port, statistics);
      } else {
        vumoPrint(kCreditsUnreadText);
      }
    }
    return Next::kGoOn;
  };
  RunMonitor({.schedule = schedule, .pass = pass});
  if (result != kOk) document.Fail(kCreditsUnreadText);
  return result;
}

}  // namespace

int StartAdapterGetBBCRStats(DeviceRecord& port) {
  if (!CountsLostCredits(port)) {
    return ReportFailure(kFeatureUnavailable, "This feature is not supported with selected HBA!");
  }
  IdentityLog log(UserHBAStatTable, port);
  const int result = WatchCredits(port);
  PrintBlankLine();
  return log.Close(result);
}

int CreateGetBBCreditStatsThread(DeviceRecord& port) {
  return RunMonitorThread(__func__, [&] { return StartAdapterGetBBCRStats(port); });
}

void PrintHBABBCRHeader() {
  vumoPrint("HBA BBC Recovery");
  PrintRule(kShortcutRuleWidth);
  vumoPrint("General keyboard shortcuts:\n        ENTER - Cancel the current task");
  PrintRule(kShortcutRuleWidth);
  vumoPrint("HBA Port Transmitted  Received     Time");
  vumoPrint("No  No   Credit Lost  Credit Lost");
  vumoPrint("--- ---- ------------ ------------ -----------");
}

void PrintHBABBCreditStats(DeviceRecord& port, const FwPrivateStats& statistics) {
  PrintHBAHeader(port);
  PrintHBABBCRHeader();
  vumoDiagnosticsPrint("%3d %4d %12d %12d %11s\n", static_cast<int>(port.instance),
                       GetPortIndex(port), static_cast<int>(statistics[SyStatFpmXmitCrLostDrv]),
                       static_cast<int>(statistics[SyStatFpmRcvdBufCrLostDrv]),
                       ClockTimeText(port.LastPollTime).c_str());
}

}  // namespace kavu
