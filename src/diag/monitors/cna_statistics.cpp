#include "diag/monitors/cna_statistics.h"

#include <atomic>
#include <utility>

#include "diag/monitors/cna_counters.h"
#include "diag/monitors/loop.h"
#include "diag/monitors/settings.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/status.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "tolva/statistics.h"

namespace kavu {
namespace {

constexpr size_t kBlockSize = 32 * 1024;
constexpr size_t kSampleRuleWidth = 61;
constexpr size_t kTimingRuleWidth = 41;

constexpr std::pair<char, CnaSortOrder> kSortKeys[] = {
    {'[', CnaSortOrder::kNameAscending},  {']', CnaSortOrder::kNameDescending},
    {'{', CnaSortOrder::kValueAscending}, {'}', CnaSortOrder::kValueDescending},
    {'|', CnaSortOrder::kUnsorted},
};

// The order lasts from one run to the next.
CnaSortOrder g_iSortType = CnaSortOrder::kUnsorted;
std::atomic<bool> bPrintCnaStatistics = false;

struct Snapshot {
  Bytes block;  // empty until it is taken
  std::time_t time = CurrentTime();
};

// The state of one run.
struct Run {
  DeviceRecord& port;
  StatsDisplayType display;
  Snapshot current;
  Snapshot previous;
  Snapshot baseline;
  int status = kOk;  // of the last sample
  bool has_failed = false;
  int failure = kOk;    // of the first sample that failed, which ends the run
  bool redraw = false;  // a key was pressed, so the next pass takes no sample

  Snapshot Now() const { return {.block = current.block}; }
};

// The C library's fixed form, with its line end.
std::string DateText(std::time_t when) {
  char text[32];
  return ctime_r(&when, text) ? text : "\n";
}

std::string CnaUnreadText(const DeviceRecord& port) {
  return Format("Unable to retrieve DCE statistics of CNA %u (%s)!", port.instance,
                DisplayModel(port).c_str());
}

void PrintCnaStatisticsTiming(const char* title, std::time_t start, std::time_t end) {
  PrintRule(kTimingRuleWidth);
  vumoPrint("%s", title);
  PrintRule(kTimingRuleWidth);
  vumoPrint("Start Time: %s ", DateText(start).c_str());
  vumoPrint("End Time  : %s", DateText(end).c_str());
  vumoPrint("Total Time: %.0f second(s)", std::difftime(end, start));
  vumoPrint("-----------------------------------------\n");
}

void PrintShortcuts() {
  PrintRule(kSampleRuleWidth);
  vumoPrint(
      "General keyboard shortcuts:\n"
      "      A     - Change details display to Absolute\n"
      "      R     - Change details display to Rate Per Second\n"
      "      B     - Change details display to Baseline\n"
      "      C     - Clear Baseline");
  vumoPrint(
      "      [     - Ascending sort by Names\n"
      "      ]     - Descending sort by Names\n"
      "      {     - Ascending sort by Values\n"
      "      }     - Descending sort by Values\n"
      "      ENTER     - Cancel the current task");
  PrintRule(kSampleRuleWidth);
}

// In XML each sample is a document. A rate is the change over one interval, whatever its length.
void PrintCnaStatisticsInfo(const Run& run) {
  const bool rate = run.display == StatsDisplayType::kRate;
  const bool relative = rate || run.display == StatsDisplayType::kBaseline;
  const Snapshot& reference = rate ? run.previous : run.baseline;
  CnaCounters counters = LoadCnaStatTableStructure(run.current.block, DCE_64BitStatTable(),
                                                   relative ? reference.block : ByteView());
  SortCnaStatTable(counters, g_iSortType);

  bPrintCnaStatistics = true;
  if (output.bXmlOutPut) {
    xml::PortDocument document(&run.port, xml::kWholeDocument, xml::AdapterStyle::kSpaced);
    PrintCnaSortedStatTable(counters);
    if (run.status != kOk) document.Fail(CnaUnreadText(run.port));
  } else {
    PrintRule(kSampleRuleWidth);
    vumoPrint("DCE Statistics Details for CNA %u (%s)", run.port.instance,
              DisplayModel(run.port).c_str());
    PrintRule(kSampleRuleWidth);
    if (relative) {
      PrintCnaStatisticsTiming(rate ? "Timing - Rate (per second)" : "Timing - Baseline",
                               reference.time, run.current.time);
    }
    PrintCnaSortedStatTable(counters);
    PrintShortcuts();
    if (run.status != kOk) vumoPrint("%s", CnaUnreadText(run.port).c_str());
  }
  PrintBlankLine();
  bPrintCnaStatistics = false;
}

// A failure keeps the last good sample, from which the next rate is then counted.
bool TakeSample(Run& run) {
  Bytes block(kBlockSize);
  run.status = GetCnaStatisticsInfo(run.port, block);
  if (run.status == kOk) {
    run.current = {.block = std::move(block)};
  } else {
    Trace("StartGetCnaStatisticsData: GetCnaStatisticsInfo returned %d", run.status);
    if (!std::exchange(run.has_failed, true)) run.failure = run.status;
  }
  return run.status == kOk;
}

// A later sample that failed has no rows: its reason stands in their place, under -x in a document
// of its own.
void ShowFailedSample(const Run& run) {
  Report(Failure(run.status, "%s", CnaUnreadText(run.port).c_str()));
}

// Makes the current sample the reference, where the display needs a new one.
void AdvanceReference(Run& run) {
  if (run.display == StatsDisplayType::kRate) run.previous = run.Now();
  if (run.display == StatsDisplayType::kBaseline && run.baseline.block.empty()) {
    run.baseline = run.Now();
  }
}

Next HandleKey(Run& run, int key) {
  if (run.has_failed) return Next::kStop;
  run.redraw = true;
  if (key == 'A' || key == 'a') run.display = StatsDisplayType::kAbsolute;
  if (key == 'X' || key == 'r') run.display = StatsDisplayType::kRate;  // not 'R'
  if (key == 'B' || key == 'b') run.display = StatsDisplayType::kBaseline;
  if ((key == 'C' || key == 'c') && run.display == StatsDisplayType::kBaseline) run.baseline = {};
  for (const auto& [sort_key, order] : kSortKeys) {
    if (key == sort_key) g_iSortType = order;
  }
  AdvanceReference(run);
  run.current.time = CurrentTime();
  return Next::kGoOn;
}

}  // namespace

int GetCnaStatisticsInfo(DeviceRecord& port, ByteWriter buffer) {
  buffer.Fill(0);
  return GetLinuxXGMACStats(port, buffer);
}

int StartGetCnaStatisticsData(DeviceRecord& port) {
  Run run = {.port = port,
             .display = static_cast<StatsDisplayType>(UserDceStatConfig.Number(kDetails)),
             .current = {.block = Bytes(kBlockSize)}};
  if (!TakeSample(run)) {
    PrintCnaStatisticsInfo(run);
    return run.status;
  }

  // That sample is only the starting point: a pass of its own, which shows nothing.
  Schedule schedule = ReadSchedule(UserDceStatConfig);
  const bool endless = schedule.passes == 0;
  if (!endless) ++schedule.passes;
  bool started = false;
  const auto pass = [&] {
    if (std::exchange(started, true)) {
      const bool shown = std::exchange(run.redraw, false) || TakeSample(run);
      if (!shown) {
        ShowFailedSample(run);
        return endless ? Next::kGoOn : Next::kStop;
      }
      PrintCnaStatisticsInfo(run);
    }
    AdvanceReference(run);
    return Next::kGoOn;
  };
  RunMonitor({.schedule = schedule,
              .pause = Pause::kNotAfterLast,
              .abort_key = '\n',
              .pass = pass,
              .on_key = [&](int key) { return HandleKey(run, key); }});
  PrintBlankLine();
  return run.has_failed ? run.failure : run.status;
}

int CreateThreadForCnaStatistics(DeviceRecord& port) {
  return RunMonitorThread(__func__, [&] { return StartGetCnaStatisticsData(port); });
}

bool IsPrintingCnaStatistics() { return bPrintCnaStatistics; }

}  // namespace kavu
