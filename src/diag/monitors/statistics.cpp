/*
 * Polls the error and traffic counters of one port and turns each poll into a sample for the
 * screen, XML or a CSV log. WatchStatistics runs the loop: each pass takes either a fresh reading
 * or, after a reset key, a sample of zeros, and then shows it. The DeviceRecord carries the state
 * from poll to poll: the last counter block, and the time and counts that the rates are measured
 * from. ReadPortStatistics therefore has to succeed before MeasureTraffic is called, or the old
 * block is measured again.
 */
#include "diag/monitors/statistics.h"

#include <utility>

#include "diag/monitors/csv_log.h"
#include "diag/monitors/loop.h"
#include "diag/monitors/monitor_status.h"
#include "diag/monitors/settings.h"
#include "frame/console.h"
#include "frame/format.h"
#include "inventory/records.h"
#include "report/adapter_header.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// The 64-bit type widens the product in MeasureTraffic. In 32 bits, 4096 megabytes would already
// wrap to 0.
constexpr uint64_t kMegabyte = 1024 * 1024;
// The columns must keep the order of the fields in CsvRow.
constexpr char kCsvColumns[] = "Time,HBA Port Errors,Device Errors,Reset,I/O Count,IOPS,BPS";

uint32_t PollTime() { return static_cast<uint32_t>(CurrentTime()); }

// With all marks at 0, the next poll takes the full counters as its differences and divides them
// by the full clock value, so its rates say little about current traffic.
void ForgetPreviousPoll(DeviceRecord& port) {
  port.DeviceStatistics = {};
  port.LastIOCount = port.LastMegabyteCount = port.LastPollTime = 0;
}

Outcome ResetFailure(const DeviceRecord& port) {
  return Failure(kStatisticsFailed, "Unable to reset statistics of HBA %u (%s)", port.instance,
                 port.model().c_str());
}

std::string CsvRow(const StatDataEntry& sample) {
  return Format("%s,%ld,%ld,%ld,%ld,%ld,%ld\n", sample.time.c_str(), sample.port_errors,
                sample.device_errors, sample.resets, sample.io_count, sample.iops,
                sample.bytes_per_second);
}

// A reset that worked yields zeros without reading the port. One that failed falls through to a
// normal reading, so the pass still has a sample, and that reading's status alone decides whether
// the pass failed.
StatDataEntry NextSample(DeviceRecord& port, bool reset) {
  if (reset) {
    if (ResetHBAStatistics(port) == kOk) return ResetHBAStatisticsCounter(port);
    if (!output.bXmlOutPut) Report(ResetFailure(port));
  }
  return GetHBAStatistics(port);
}

void ShowSample(DeviceRecord& port, const StatDataEntry& sample, const std::string& log) {
  // A failed sample adds no row to the log. In XML mode it is silent here, because WatchStatistics
  // puts the failure in the document's status at the end.
  if (sample.status != kOk) {
    if (!output.bXmlOutPut) vumoPrint(kStatisticsFailedText);
    return;
  }
  ExportHBAStatisticsToCsvFile(sample, log);
  if (output.bXmlOutPut) {
    // Only the body is written, since WatchStatistics holds the surrounding document open for the
    // whole run.
    XML_EmitHBAStatisticsResult(port, sample, xml::kBodyOnly);
  } else {
    PrintHBAStatisticsResult(port, sample);
  }
}

// `word` is what LogToFile was set to, and `named` is the file name built from it with the port
// and a timestamp. A word that gives no name doesn't stop the monitor: it runs without a log and
// fails at the end.
int WatchStatistics(DeviceRecord& port) {
  xml::PortDocument document(&port, MonitorFraming());
  const std::optional<std::string> word = LogWord(UserHBAStatTable);
  const std::optional<std::string> named =
      word ? PortLogName(*word, port, CoreGetTimestamp(Timestamp::kDigits)) : std::nullopt;
  const std::string log = named.value_or("");
  if (named) {
    AddUserDataForHBAStatistics(kLogToFile, log, kStatisticsRows);
    StartPortLog(log, port, kCsvColumns);
  }

  int result = kOk;
  bool reset = false;
  const auto pass = [&] {
    // The exchange clears the request as it is read, so one key press resets one pass.
    const StatDataEntry sample = NextSample(port, std::exchange(reset, false));
    ShowSample(port, sample, log);
    // A pass that failed fails the run, though a later one was read.
    if (result == kOk) result = sample.status;
    return Next::kGoOn;
  };
  const auto on_key = [&](int key) {
    // Each key overwrites the request, so another key that arrives before the next pass cancels a
    // pending 'r'.
    reset = key == 'r' || key == 'X';  // not 'R', although the header names it
    return Next::kGoOn;
  };
  RunMonitor({.schedule = ReadSchedule(UserHBAStatTable), .pass = pass, .on_key = on_key});

  std::optional<std::string> failure;
  if (result == kStatisticsFailed) failure = kStatisticsFailedText;
  // A read failure takes precedence; the missing log name counts only when the passes went well.
  if (result == kOk && word && !named) {
    result = kNoLogFileName;
    failure = NoLogNameText(*word);
    if (!output.bXmlOutPut) vumoPrint("%s", failure->c_str());
  }
  if (result != kOk) document.Fail(failure);
  return result;
}

}  // namespace

bool ReadPortStatistics(DeviceRecord& port) {
  // The call fills a local block, so a failed one can't damage the counters kept from the last
  // good poll.
  zdm::Statistics block{};
  const zdm::Status status = ZDGetStatistics(port.handle, 0, &block);
  Trace("ZDGetStatistics returned 0x%x (%s)", status, ZDGetErrorString(status));
  if (status == zdm::kOk) port.DeviceStatistics = block;
  return status == zdm::kOk;
}

// With the last poll at second 100 and this one at 105, an I/O count going from 1000 to 1500 and
// megabytes from 20 to 30 give 500 operations, 100 per second and 10 * 1048576 / 5 = 2097152 bytes
// per second. The divisions drop any remainder.
Traffic MeasureTraffic(DeviceRecord& port) {
  const uint32_t now = PollTime();
  // This prevents a division by zero and covers a clock that was set back. The previous marks
  // stay, so the traffic is counted by a later poll.
  if (now <= port.LastPollTime) return {};
  const uint32_t elapsed = now - std::exchange(port.LastPollTime, now);
  // The counters have 32 bits, so their differences are right across a wrap.
  const zdm::Statistics& block = port.DeviceStatistics;
  // From 4294967290 to 10 across the wrap, the unsigned difference is 16.
  const uint32_t operations = block.io_count - std::exchange(port.LastIOCount, block.io_count);
  const uint32_t megabytes =
      block.megabytes - std::exchange(port.LastMegabyteCount, block.megabytes);
  return {operations, operations / elapsed, megabytes * kMegabyte / elapsed};
}

// The time is taken before any wait, so it marks the start of the sampling. A failed read leaves
// LastPollTime alone: after a good poll at 100 and a failed one at 105, a good one at 110 divides
// by 10 seconds.
StatDataEntry GetHBAStatistics(DeviceRecord& port) {
  const std::string time = CoreGetTimestamp(Timestamp::kTime);
  if (port.LastPollTime == PollTime()) OSSSleep(ReadSchedule(UserHBAStatTable).seconds);
  if (!ReadPortStatistics(port)) return {.status = kStatisticsFailed, .time = time};
  const Traffic traffic = MeasureTraffic(port);
  const zdm::Statistics& block = port.DeviceStatistics;
  return {.port_errors = block.port_errors,
          .device_errors = block.device_errors,
          .resets = block.resets,
          .interrupts = block.interrupts,
          .io_count = block.io_count,
          .iops = traffic.iops,
          .bytes_per_second = static_cast<int64_t>(traffic.bytes_per_second),
          .time = time};
}

// The previous poll is forgotten even when the driver call then fails.
int ResetHBAStatistics(DeviceRecord& port) {
  ForgetPreviousPoll(port);
  const zdm::Status status = ZDResetStatistics(port.handle, 0);
  Trace("ZDResetStatistics returned 0x%x (%s)", status, ZDGetErrorString(status));
  return status == zdm::kOk ? kOk : kStatisticsFailed;
}

StatDataEntry ResetHBAStatisticsCounter(DeviceRecord& port) {
  ForgetPreviousPoll(port);
  return {.time = ClockTimeText()};
}

int StartResetHBAStatistics(DeviceRecord& port) {
  if (ResetHBAStatistics(port) != kOk) return Report(ResetFailure(port));
  return ReportSuccess(kOk, "Reset statistics complete on HBA %u (%s)", port.instance,
                       port.model().c_str());
}

int StartQueryHBAStatistics(DeviceRecord& port) {
  const int result = WatchStatistics(port);
  PrintBlankLine();
  return result;
}

// The lambda holds `port` by reference, so the record must exist for as long as the monitor runs.
int CreateThreadForHBAStatistics(DeviceRecord& port) {
  return RunMonitorThread(__func__, [&] { return StartQueryHBAStatistics(port); });
}

void PrintHBAStatisticsHeader() {
  vumoPrint("Monitoring");
  PrintRule(kShortcutRuleWidth);
  vumoPrint(
      "General keyboard shortcuts:\n"
      "      R     - Clear all counters next iteration in this session \n"
      "      ENTER - Stop");
  PrintRule(kShortcutRuleWidth);
  vumoPrint("HBA Port Errors Device Errors Reset I/O Count  IOPS  BPS        Time");
  vumoPrint("--- ----------- ------------- ----- ---------- ----- ---------- -----------");
}

void PrintHBAStatisticsResult(DeviceRecord& port, const StatDataEntry& sample) {
  PrintHBAHeader(port);
  PrintHBAStatisticsHeader();
  // The field widths repeat the dashes of the header: 3, 11, 13, 5, 10, 5, 10 and 11. A longer
  // number isn't cut but pushes the rest of the row to the right.
  vumoDiagnosticsPrint("%3d %11ld %13ld %5ld %10ld %5ld %10ld %11s\n",
                       static_cast<int>(port.instance), sample.port_errors, sample.device_errors,
                       sample.resets, sample.io_count, sample.iops, sample.bytes_per_second,
                       sample.time.c_str());
}

int XML_EmitHBAStatisticsResult(const DeviceRecord& port, const StatDataEntry& sample,
                                xml::Framing framing) {
  const xml::PortDocument document(&port, framing);
  // Being declared after the document, the element is destroyed first and so ends inside it.
  xml::Element element("Statistics");
  element.Add(IsPointToPoint(port) ? "PortID" : "LoopID", ColonHex(port.port_id()));
  element.AddFormatted("PortError", "%ld", sample.port_errors);
  element.AddFormatted("DeviceError", "%ld", sample.device_errors);
  element.AddFormatted("Reset", "%ld", sample.resets);
  element.AddFormatted("IOCount", "%ld", sample.io_count);
  element.AddFormatted("IOPS", "%ld", sample.iops);
  element.AddFormatted("BPS", "%ld", sample.bytes_per_second);
  element.Add("TimeStamp", sample.time);
  return sample.status;
}

// An empty path means that the run has no log.
void ExportHBAStatisticsToCsvFile(const StatDataEntry& sample, const std::string& path) {
  if (!path.empty()) AppendToLog(path, CsvRow(sample));
}

void SaveHBAStatisticsToLogFile(const StatDataEntry& sample, std::FILE* stream) {
  std::fputs(CsvRow(sample).c_str(), stream);
}

}  // namespace kavu
