// Collecting the congestion counters, their monitors and their reset. The forms of a pass are in
// congestion_report.cpp.
#include "diag/monitors/congestion_statistics.h"

#include <algorithm>

#include "adapter/congestion.h"
#include "adapter/feature_support.h"
#include "diag/monitors/csv_log.h"
#include "diag/monitors/link_status.h"
#include "diag/monitors/loop.h"
#include "diag/monitors/monitor_status.h"
#include "diag/monitors/settings.h"
#include "diag/monitors/target_reads.h"
#include "frame/console.h"
#include "frame/os.h"
#include "inventory/capabilities.h"
#include "inventory/port_status.h"
#include "report/port_walk.h"
#include "report/target_text.h"
#include "xml/writer.h"
#include "zdm/congestion_control.h"

namespace kavu {
namespace {

constexpr unsigned kCongestionPollSeconds = 20;

// Each fills the entry's counters, or gives the text of its failure.
using Unread = std::optional<std::string>;

Unread ReadInitiatorV2(const DeviceRecord& port, ScmrStatisticsEntry& entry) {
  if (ZDGetSCMStatistics(port.handle, 0, &entry.counters) == zdm::kOk) return std::nullopt;
  return "Unable to retrieve SCMR statistics for initiator!";
}

Unread ReadTargetV2(const DeviceRecord& port, ScmrStatisticsEntry& entry) {
  const zdm::PortAddress address = {.id = entry.wwpn};
  const zdm::Status status = ZDGetPortSCMStatisticsFC(port.handle, 0, &address, &entry.counters);
  if (status == zdm::kOk) return std::nullopt;
  return status == zdm::kMailboxError ? "FW mailbox failed" : "Link Failure";
}

Unread ReadInitiatorV1(const DeviceRecord& port, ScmrStatisticsEntry& entry) {
  zdm::Statistics block{};
  if (ZDGetStatistics(port.handle, 0, &block) != zdm::kOk) {
    return "Unable to retrieve SCM statistics for initiator!";
  }
  entry.counters[zdm::kLinkFailures] = block.link_failures;
  entry.counters[zdm::kSyncLosses] = block.sync_losses;
  entry.counters[zdm::kSignalLosses] = block.signal_losses;
  entry.counters[zdm::kProtocolErrors] = block.protocol_errors;
  entry.counters[zdm::kInvalidWords] = block.invalid_words;
  entry.counters[zdm::kInvalidCrcs] = block.invalid_crcs;
  entry.counters[zdm::kCongestionAlarms] = block.congestion_alarms;
  entry.counters[zdm::kCongestionWarnings] = block.congestion_warnings;
  return std::nullopt;
}

Unread ReadTargetV1(const DeviceRecord& port, ScmrStatisticsEntry& entry) {
  const zdm::PortAddress address = {.id = entry.wwpn};
  zdm::CongestionStatisticsV1 counters{};
  if (const zdm::Status status = ZDGetPortSCMStatsFC(port.handle, 0, &address, &counters)) {
    return TargetReadFailureText(status, "SCM stats");
  }
  std::copy(counters.begin(), counters.end(), entry.counters.begin());
  return std::nullopt;
}

// What differs between the two generations of the driver's calls.
struct Generation {
  decltype(&ReadInitiatorV2) read_initiator;
  decltype(&ReadTargetV2) read_target;
  bool tells_nvme;
};

template <typename Record>
ScmrStatisticsEntry EntryOf(const Record& record, uint32_t loop_id, const char* kind,
                            const std::string& time) {
  return {.wwnn = record.wwnn(),
          .wwpn = record.wwpn(),
          .loop_id = loop_id,
          .port_id = record.port_id(),
          .kind = kind,
          .time = time};
}

void MarkIf(const Unread& why, int status, ScmrStatisticsEntry& entry) {
  if (!why) return;
  entry.status = status;
  entry.status_text = *why;
}

ScmrStatisticsList Read(DeviceRecord& port, const Generation& calls, const std::string& time) {
  ScmrStatisticsList list = {EntryOf(port, kOwnPortId, kOwnPortType, time)};
  const std::optional<bool> enabled = CoreIsZEFNFeatureEnabled(port);
  if (!enabled) {
    MarkIf(PortUnread(port).message, kCongestionReadFailed, list.front());
    return list;
  }
  if (!*enabled) {
    MarkIf(CongestionDisabledOn(port).message, kCongestionDisabled, list.front());
    return list;
  }
  MarkIf(calls.read_initiator(port, list.front()), kCongestionReadFailed, list.front());
  for (const TargetRecord& target : port.targets()) {
    const char* kind = calls.tells_nvme ? DiskKind(target) : kFcpDisk;
    ScmrStatisticsEntry& entry = list.emplace_back(
        EntryOf(target, target.TargetLoopID, target.online() ? kind : kAbsentTargetKind, time));
    if (target.online()) {
      MarkIf(calls.read_target(port, entry), kCongestionReadFailed, entry);
    } else {
      MarkIf(AbsentTargetText(target), kCongestionTargetAbsent, entry);
      entry.state = TargetStateText(target);
    }
  }
  return list;
}

// The entries that could not be read are left out of the XML form; the monitor names them.
ScmrStatisticsList Collect(DeviceRecord& port, const Generation& calls, const std::string& time) {
  ScmrStatisticsList list = Read(port, calls, time);
  for (const ScmrStatisticsEntry& entry : list) {
    if (entry.status == kCongestionReadFailed) {
      NoteMonitorUnread(port, entry.is_initiator(), entry.wwpn, "congestion statistics");
    }
  }
  return list;
}

// Each gate gives 0, or a refusal that it has reported.
int CheckChip(const DeviceRecord& port) {
  if (CheckFeatureSupport(port, Feature::kCongestionManagement)) return kOk;
  return Report(NotSupportedOn(port, kAdapterUnsupported));
}

int CheckChipAndDriver(DeviceRecord& port) {
  if (const int refusal = CheckChip(port)) return refusal;
  if (!CoreIsDriverWithSanCongMgmtV2Support(port) && !CoreIsDriverWithSanCongMgmtSupport(port)) {
    return Report(CongestionDriverTooOld());
  }
  Trace("Fabric connection mode: 0x%x", CoreGetSanCongMgmtFabricConnectionMode(port).value_or(0));
  return kOk;
}

int CheckEnabled(DeviceRecord& port) {
  const std::optional<bool> enabled = CoreIsZEFNFeatureEnabled(port);
  if (!enabled) return Report(PortUnread(port));
  return *enabled ? kOk : Report(CongestionDisabledOn(port));
}

// A port whose link is down or that sees no target is in a state, which the target monitor says
// in place of its passes and which fails nothing; a state that could not be read fails it.
std::optional<Outcome> TargetsState(DeviceRecord& port) {
  const std::optional<int> state = ReadHBADevicePortStatus(port);
  if (!state) return PortUnread(port);
  if (*state != zdm::kPortOnline) {
    return Success(kOk, "Command aborted. HBA %u (%s) link is currently down", port.instance,
                   port.model().c_str());
  }
  if (!port.targets().empty()) return std::nullopt;
  return Success(kOk, "HBA %u (%s) has no connected storage devices", port.instance,
                 port.model().c_str());
}

// The monitor ends by itself once the feature has been switched off.
void Watch(DeviceRecord& port, decltype(&GetSCMRStatistics) collect,
           const std::function<void(const ScmrStatisticsList&)>& show) {
  const auto pass = [&] {
    const ScmrStatisticsList list = collect(port);
    show(list);
    return list.front().status == kCongestionDisabled ? Next::kStop : Next::kGoOn;
  };
  RunMonitor({.schedule = ReadSchedule(UserHBAStatTable, kCongestionPollSeconds),
              .pause = Pause::kUnlessSinglePass,
              .pass = pass});
}

// What differs between the monitor of the port and that of its targets.
struct View {
  const char* log_prefix;
  decltype(&SANCongestionV2CsvHeader) log_header;
  decltype(&ExportSANCongestionV2StatsToCSVFile) log;
  decltype(&PrintSANCongestionV2Stats) print;
};
constexpr View kInitiatorView = {"", SANCongestionV2CsvHeader, ExportSANCongestionV2StatsToCSVFile,
                                 PrintSANCongestionV2Stats};
constexpr View kTargetView = {"zefn_initiator_", SANCongestionV2TargetCsvHeader,
                              ExportSANCongestionV2TargetStatsToCSVFile,
                              PrintSANCongestionV2TargetStats};

// The name of the log; empty when there is none.
std::string StartLog(const View& view) {
  const std::optional<std::string> word = LogWord(UserHBAStatTable);
  if (!word) return "";
  std::string log = WithCsvSuffix(*word);
  if (!Contains(*word, ".")) log = GetAppDataPath() + "/" + log;
  const size_t slash = log.rfind('/');
  log.insert(slash == log.npos ? 0 : slash + 1, view.log_prefix);
  return AppendToLog(log, view.log_header()) ? log : "";
}

// XML mode shows the port and its targets in either view.
void WatchV2(DeviceRecord& port, const View& view) {
  const xml::Document document(MonitorFraming().document);
  std::optional<xml::Tag> group;
  if (output.bXmlOutPut) {
    XML_EmitHBAHeaderFooter(&port, false, false);
    group.emplace("CongestionStatistics", xml::kTwoTabs);
  } else {
    PrintCurSettingsForMotitorCongestion();
  }
  const std::string log = StartLog(view);
  Watch(port, GetSCMRStatistics, [&](const ScmrStatisticsList& list) {
    if (!log.empty()) view.log(log, list);
    if (output.bXmlOutPut) {
      XML_EmitSANCongestionV2StatsResult(port, list, xml::kBodyOnly);
    } else {
      view.print(port, list);
    }
  });
}

int WatchV1(DeviceRecord& port) {
  const xml::PortDocument document(&port, MonitorFraming());
  if (!output.bXmlOutPut) PrintCurSettingsForMotitorCongestion();
  IdentityLog log(UserHBAStatTable, port);
  Watch(port, GetSCMStatistics, [&](const ScmrStatisticsList& list) {
    if (!output.bXmlOutPut) PrintSANCongestionStats(port, list);
  });
  return log.Close(kOk);
}

}  // namespace

bool ScmrStatisticsEntry::is_initiator() const { return kind == kOwnPortType; }

ScmrStatisticsList GetSCMRStatistics(DeviceRecord& port) {
  return Collect(port, {ReadInitiatorV2, ReadTargetV2, false},
                 CoreGetTimestamp(Timestamp::kDateTime));
}

ScmrStatisticsList GetSCMStatistics(DeviceRecord& port) {
  return Collect(port, {ReadInitiatorV1, ReadTargetV1, true}, ClockTimeText());
}

Outcome CongestionDisabledOn(const DeviceRecord& port) {
  return Failure(kCongestionDisabled, "ZEFN feature is currently disabled with HBA %u (%s)!",
                 port.instance, port.model().c_str());
}

Outcome CongestionDriverTooOld() {
  return Failure(kDriverUnsupported, "Command aborted (Unsupported OS or driver)!");
}

int SANCongMgmtV2Statistics(DeviceRecord& port) {
  if (const int refusal = CheckChipAndDriver(port)) return refusal;
  if (const int refusal = CheckEnabled(port)) return refusal;
  WatchV2(port, kInitiatorView);
  PrintBlankLine();
  return kOk;
}

int SANCongMgmtV2TargetStatistics(DeviceRecord& port) {
  for (const auto gate : {CheckChipAndDriver, CheckEnabled}) {
    if (const int refusal = gate(port)) return refusal;
  }
  if (const std::optional<Outcome> state = TargetsState(port)) return Report(*state);
  WatchV2(port, kTargetView);
  PrintBlankLine();
  return kOk;
}

int SANCongMgmtStatistics(DeviceRecord& port) {
  if (const int refusal = CheckChipAndDriver(port)) return refusal;
  const int result = WatchV1(port);
  PrintBlankLine();
  return result;
}

int SANCongMgmtResetStatistics(DeviceRecord& port) {
  if (const int refusal = CheckChip(port)) return refusal;
  if (const int refusal = CheckEnabled(port)) return refusal;
  zdm::ScmRequest request;
  if (CoreIsDriverWithSanCongMgmtV2Support(port)) request.command |= zdm::kScmResetStatisticsV2;
  if (CoreIsDriverWithSanCongMgmtSupport(port)) request.command |= zdm::kScmResetStatistics;
  if (request.command == 0) return Report(CongestionDriverTooOld());

  if (ZDSendSCMMgmt(port.handle, 0, &request) != zdm::kOk) {
    return ReportFailure(kCongestionResetFailed, "Unable to reset statistics of HBA %u (%s)!",
                         port.instance, port.model().c_str());
  }
  return ReportSuccess(kOk, "ZEFN Statistics of HBA %u (%s) have been reset.", port.instance,
                       port.model().c_str());
}

}  // namespace kavu
