// What a port and its targets have counted of the fabric's congestion notifications.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/wwn.h"
#include "report/outcome.h"
#include "xml/adapter_element.h"
#include "zdm/congestion_statistics.h"

namespace kavu {

struct ScmrStatisticsEntry {
  Wwn wwnn{};
  Wwn wwpn{};
  uint32_t loop_id = 0;
  PortId port_id{};
  std::string kind;  // "Port", "FCP Disk", "NVMe Disk" or "Device"
  zdm::CongestionStatistics counters{};
  int status = 0;  // unless 0, the counters mean nothing and the text says why
  std::string status_text;
  // Of a target that is not online, "Offline": a state, shown in place of counters never read.
  const char* state = nullptr;
  std::string time;

  bool is_initiator() const;
};
// The port, then its targets. With the feature switched off it is the port alone, with status 267.
using ScmrStatisticsList = std::vector<ScmrStatisticsEntry>;

// One pass, with the calls of the second and of the first driver generation.
ScmrStatisticsList GetSCMRStatistics(DeviceRecord& port);
ScmrStatisticsList GetSCMStatistics(DeviceRecord& port);

// The refusals of a port whose NVRAM switches the feature off (267), and of an old driver (120).
Outcome CongestionDisabledOn(const DeviceRecord& port);
Outcome CongestionDriverTooOld();

// The monitors of the port and of its targets. 0; 7; 120; 267. A target monitor on a port whose
// link is down or that sees no target says so and ends 0.
int SANCongMgmtV2Statistics(DeviceRecord& port);
int SANCongMgmtV2TargetStatistics(DeviceRecord& port);
// The monitor for drivers of the first generation.
int SANCongMgmtStatistics(DeviceRecord& port);
// Clears the counters. Also 263.
int SANCongMgmtResetStatistics(DeviceRecord& port);

// The forms of a pass.
void PrintSANCongestionV2Stats(DeviceRecord& port, const ScmrStatisticsList& list);
void PrintSANCongestionV2TargetStats(DeviceRecord& port, const ScmrStatisticsList& list);
void PrintSANCongestionStats(DeviceRecord& port, const ScmrStatisticsList& list);
int XML_EmitSANCongestionV2StatsResult(const DeviceRecord& port, const ScmrStatisticsList& list,
                                       xml::Framing framing);
// The line of column names and the rows of a CSV log.
std::string SANCongestionV2CsvHeader();
std::string SANCongestionV2TargetCsvHeader();
void ExportSANCongestionV2StatsToCSVFile(const std::string& path, const ScmrStatisticsList& list);
void ExportSANCongestionV2TargetStatsToCSVFile(const std::string& path,
                                               const ScmrStatisticsList& list);
// The port's identity and congestion state, if `show`. A chip without the feature is refused.
void DisplayAdapterPortScmrStats(DeviceRecord& port, bool show);

}  // namespace kavu
