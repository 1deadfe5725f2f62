// Collecting the link counters, and the monitor. The forms of a pass are in link_report.cpp.
#include "diag/monitors/link_status.h"

#include <optional>
#include <utility>

#include "adapter/firmware_counters.h"
#include "diag/exclusions.h"
#include "diag/monitors/csv_log.h"
#include "diag/monitors/loop.h"
#include "diag/monitors/monitor_status.h"
#include "diag/monitors/settings.h"
#include "diag/monitors/statistics.h"
#include "diag/monitors/target_reads.h"
#include "frame/console.h"
#include "frame/format.h"
#include "inventory/records.h"
#include "inventory/versions.h"
#include "report/outcome.h"
#include "report/target_text.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr int kNotYetRead = -1;
constexpr std::string_view kResetKeys = "XrCcTt";  // not 'R', although the header names it

constexpr char kFcColumns[] =
    "Time,WWPN,Link Failure,Loss of Sync,Loss of Signal,Invalid CRC,"
    "Primity Sequence Protocol Error,Invalid Trans Word";
constexpr char kFcoeColumns[] = "Time,WWPN,Link Failure,VirtLink Failure,Frame Check,Symbol Error";

// What differs between a Fibre Channel port and an FCoE port.
struct LinkMode {
  decltype(&GetLinkStatus) collect;
  decltype(&PrintLinkStatusResult) print;
  decltype(&XML_EmitLinkStatusResult) emit;
  decltype(&ExportFcHBALinkStatusResultToCsvFile) log_port;
  const char* port_columns;
};
constexpr LinkMode kFcMode = {GetLinkStatus, PrintLinkStatusResult, XML_EmitLinkStatusResult,
                              ExportFcHBALinkStatusResultToCsvFile, kFcColumns};
constexpr LinkMode kFcoeMode = {GetFCoELinkStatus, PrintFCoELinkStatusResult,
                                XML_EmitFCoELinkStatusResult,
                                ExportFcoeHBALinkStatusResultToCsvFile, kFcoeColumns};

bool HasFcoeCounters(const DeviceRecord& port) {
  const bool early = port.chip_type() == kChip8432 || port.chip_type() == kChip8001;
  return isFCoECNA(port) && (!early || isFCoELinkStatsSupport(port.firmware_version()));
}

template <typename Record>
LinkStatusEntry EntryOf(const Record& record, uint32_t id, const char* type, const char* status) {
  return {.status_text = status,
          .id = id,
          .port_id = record.port_id(),
          .wwnn = record.wwnn(),
          .wwpn = record.wwpn(),
          .type = type};
}

LinkStatusEntry OwnEntry(const DeviceRecord& port) {
  return EntryOf(port, kOwnPortId, kOwnPortType, "Unknown");
}

LinkStatusEntry ReadPort(const DeviceRecord& port) {
  LinkStatusEntry entry = OwnEntry(port);
  if (const zdm::Status status = ZDGetStatistics(port.handle, 0, &entry.counters)) {
    Trace("GetLinkStatus: ZDGetStatistics failed (0x%x) (%s)", status, ZDGetErrorString(status));
    entry.status = LinkState::kPortUnread;
    entry.status_text = kStatisticsFailedText;
  }
  return entry;
}

std::string ErrorCounts(const zdm::Statistics& counts, bool fcoe) {
  if (!fcoe) {
    return Format(
        "LnkFailCnt=%u, LossOfSyncCnt=%u, LossOfSiglCnt=%u, InvalidCRCCnt=%u, "
        "PriSeqProtErrCnt=%u, InvalidTranWordCnt=%u",
        counts.link_failures, counts.sync_losses, counts.signal_losses, counts.invalid_crcs,
        counts.protocol_errors, counts.invalid_words);
  }
  const std::string text = Format(
      "\tLinkFailure: %u SyncLoss: %u SignalLoss: %u InvalidCRC: %u InvalidTransWordCnt: %u "
      "PriSeqProErrCnt: %u\n",
      counts.link_failures, counts.sync_losses, counts.signal_losses, counts.invalid_crcs,
      counts.invalid_words, counts.protocol_errors);
  Trace("%s", text.c_str());
  return text;
}

LinkStatusEntry ReadTarget(const DeviceRecord& port, const TargetRecord& target, bool fcoe) {
  LinkStatusEntry entry =
      EntryOf(target, target.target_id(), fcoe ? kFcpDisk : DiskKind(target), "Success");
  const zdm::PortAddress address = {.id = target.wwpn()};
  const zdm::Statistics& counts = entry.counters;
  if (!target.online()) {
    entry.status = LinkState::kTargetAbsent;
    entry.status_text = "Unknown/Device not present";
    entry.result = kLinkTargetAbsent;
    entry.type = kAbsentTargetKind;
    entry.message = AbsentTargetText(target);
    entry.state = TargetStateText(target);
  } else if (const zdm::Status status =
                 ZDGetPortStatisticsFC(port.handle, 0, &address, &entry.counters)) {
    entry.status = LinkState::kTargetUnread;
    entry.status_text = status == zdm::kMailboxError ? kTargetRemovedText : "Get link stats failed";
    entry.result = kNotYetRead;
    entry.message = TargetReadFailureText(status, "link status");
  } else if (counts.link_failures || counts.sync_losses || counts.signal_losses ||
             counts.invalid_crcs) {
    entry.status = LinkState::kHasErrors;
    entry.status_text = "Error ";
    entry.result = kNotYetRead;
    entry.message = ErrorCounts(counts, fcoe);
  }
  return entry;
}

LinkStatusList Collect(const DeviceRecord& port, bool fcoe) {
  const std::string time = fcoe ? ClockTimeText() : CoreGetTimestamp(Timestamp::kTime);
  LinkStatusList list = {ReadPort(port)};
  for (const TargetRecord& target : port.targets()) list.push_back(ReadTarget(port, target, fcoe));
  for (LinkStatusEntry& entry : list) {
    entry.time = time;
    if (entry.unread()) NoteMonitorUnread(port, entry.is_port(), entry.wwpn, "link status");
  }
  return list;
}

// A name is empty when there is no such log.
struct LinkLogs {
  std::string port;
  std::string targets;
};

// Nothing when no name can be formed from `word`.
std::optional<LinkLogs> StartLogs(const std::string& word, const DeviceRecord& port,
                                  const LinkMode& mode) {
  const std::string time = CoreGetTimestamp(Timestamp::kDigits);
  const std::optional<std::string> name = PortLogName(word, port, time);
  if (!name) return std::nullopt;
  LinkLogs logs = {.port = *name};
  AddUserDataForLinkStatus(kLogToFile, logs.port);
  StartPortLog(logs.port, port, mode.port_columns);
  if (!port.targets().empty()) {
    logs.targets = TargetLogName(logs.port, port, time);
    StartPortLog(logs.targets, port, kFcColumns);
  }
  return logs;
}

// The monitor runs without a log when the log's name cannot be used, and then fails as the
// statistics monitor does, with its document.
int WatchLinks(DeviceRecord& port, const LinkMode& mode) {
  xml::PortDocument document(&port, MonitorFraming());
  if (!output.bXmlOutPut) PrintUserDataForLinkStatus();
  LinkLogs logs;
  int result = kOk;
  if (const std::optional<std::string> word = LogWord(UserLinkStatTable)) {
    if (std::optional<LinkLogs> started = StartLogs(*word, port, mode)) {
      logs = std::move(*started);
    } else {
      const std::string failure = NoLogNameText(*word);
      if (!output.bXmlOutPut) vumoPrint("%s", failure.c_str());
      document.Fail(failure);
      result = kNoLogFileName;
    }
  }

  const auto pass = [&] {
    const LinkStatusList list = mode.collect(port);
    if (!logs.port.empty()) mode.log_port(list, logs.port);
    if (!logs.targets.empty()) ExportFcTargetLinkStatusResultToCsvFile(list, logs.targets);
    if (output.bXmlOutPut) {
      mode.emit(port, list, xml::kBodyOnly);
    } else {
      mode.print(port, list);
    }
    return Next::kGoOn;
  };
  const auto on_key = [&](int key) {
    if (kResetKeys.find(static_cast<char>(key)) != kResetKeys.npos) ResetLinkStatus(port);
    return Next::kGoOn;
  };
  RunMonitor({.schedule = ReadSchedule(UserLinkStatTable),
              .pause = Pause::kUnlessSinglePass,
              .key_skips_pause = false,
              .pass = pass,
              .on_key = on_key});
  return result;
}

}  // namespace

bool LinkStatusEntry::is_port() const { return SameWord(type, kOwnPortType); }

LinkStatusList GetLinkStatus(const DeviceRecord& port) { return Collect(port, false); }

LinkStatusList GetFCoELinkStatus(const DeviceRecord& port) { return Collect(port, true); }

LinkStatusList ResetCurrentLinkStatus(const DeviceRecord& port) {
  LinkStatusList list = {OwnEntry(port)};
  for (const TargetRecord& target : port.targets()) {
    if (target.online() && !ReadTarget(port, target, false).unread()) {
      list.push_back(EntryOf(target, target.target_id(), "Disk", ""));
    }
  }
  return list;
}

const LinkStatusEntry* FindDeviceInLinkStatusList(const LinkStatusList& list,
                                                  const LinkStatusEntry& like) {
  for (const LinkStatusEntry& entry : list) {
    if (entry.port_id == like.port_id && entry.wwnn == like.wwnn && entry.wwpn == like.wwpn) {
      return &entry;
    }
  }
  return nullptr;
}

int ResetLinkStatus(DeviceRecord& port) {
  return ResetHBAStatistics(port) == kOk ? kOk : kLinkResetFailed;
}

int ResetLinkStatusCounters(const DeviceRecord& port) {
  if (ResetFwPrivStatsCounters(port, kAllFirmwareCounters) != kOk) {
    return ReportFailure(kLinkResetFailed, "Unable to reset fw counters of HBA %u (%s)!",
                         port.instance, port.model().c_str());
  }
  return ReportSuccess(kOk, "FW counters of HBA %u (%s) reset successfully", port.instance,
                       port.model().c_str());
}

int StartGetLinkStatus(DeviceRecord& port) {
  const int result = WatchLinks(port, HasFcoeCounters(port) ? kFcoeMode : kFcMode);
  PrintBlankLine();
  PrintDisableDiagDeviceList();
  return result;
}

int CreateThreadForLinkStatus(DeviceRecord& port) {
  return RunMonitorThread(__func__, [&] { return StartGetLinkStatus(port); });
}

}  // namespace kavu
