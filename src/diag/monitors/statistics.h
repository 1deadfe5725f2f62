// The monitor of a port's error and traffic counters.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "xml/adapter_element.h"

namespace kavu {

inline constexpr char kStatisticsFailedText[] = "Error: Failed to retrieve adapter statistics!";

struct StatDataEntry {
  int64_t port_errors = 0;
  int64_t device_errors = 0;
  int64_t resets = 0;
  int64_t interrupts = 0;  // not shown
  int64_t io_count = 0;
  int64_t iops = 0;
  int64_t bytes_per_second = 0;
  int status = 0;  // 54 when the port could not be read
  std::string time;
};

// What a port has moved since it was last polled.
struct Traffic {
  uint32_t operations = 0;
  uint32_t iops = 0;
  uint64_t bytes_per_second = 0;
};

// Reads DeviceStatistics afresh. A failure leaves it as it was.
bool ReadPortStatistics(DeviceRecord& port);
// From DeviceStatistics, which becomes the previous poll. All zero within the same second.
Traffic MeasureTraffic(DeviceRecord& port);

// One sample. Waits SetRate seconds first when the port was already polled in this second.
StatDataEntry GetHBAStatistics(DeviceRecord& port);
// Clears the port's counters and forgets its previous poll. 0 or 54.
int ResetHBAStatistics(DeviceRecord& port);
// The sample of zeros that stands for a reset.
StatDataEntry ResetHBAStatisticsCounter(DeviceRecord& port);

// The reset command. 0 or 54.
int StartResetHBAStatistics(DeviceRecord& port);
// The monitor. 0; 54 when its last pass failed; -1 when LogToFile makes no name.
int StartQueryHBAStatistics(DeviceRecord& port);
int CreateThreadForHBAStatistics(DeviceRecord& port);

// The forms of a sample.
void PrintHBAStatisticsHeader();
void PrintHBAStatisticsResult(DeviceRecord& port, const StatDataEntry& sample);
int XML_EmitHBAStatisticsResult(const DeviceRecord& port, const StatDataEntry& sample,
                                xml::Framing framing);
void ExportHBAStatisticsToCsvFile(const StatDataEntry& sample, const std::string& path);
void SaveHBAStatisticsToLogFile(const StatDataEntry& sample, std::FILE* stream);

}  // namespace kavu
