// The long-running monitor of every port's I/O rate and throughput.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "diag/monitors/monitor_status.h"
#include "diag/monitors/port_readings.h"
#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;

// Its options: --Period, --Interval and --File.
void InitializeUserMonitoringParams();
int ValidateUserMonitoringParamName(std::string_view name);
// These two refuse with 60 and a text in `message`.
int ValidateUserMonitoringParamValue(int row, uint32_t value, std::string& message);
int ParseUserMonitoringParams(std::string_view name, std::string_view value, std::string& message);
// Each gives -1 for an unknown name.
int AddUserMonitoringParamValue(std::string_view name, std::string_view value);
int GetUserMonitoringParamValue(std::string_view name);

struct BandwidthEntry {
  std::string time;
  Wwn wwnn{};
  Wwn wwpn{};
  std::string serial_number;
  std::string model;
  uint32_t io_count = 0;
  float iops = 0;
  float throughput = 0;     // millions of bytes a second
  float response_time = 0;  // milliseconds
  int status = kBandwidthNotRead;
  std::string failure;  // of a port that could not be read: the words that name it
};
using BandwidthList = std::vector<BandwidthEntry>;

// One reading of one port, and of every port through the walk of the reports.
BandwidthEntry GetHBABandwidth(DeviceRecord& port);
BandwidthList MonitoringBandwidthAllAdapters(PortReadings& readings);
// A line for each entry, which for one that was not read names its port. A null stream is
// standard output.
void PrintBandwidthHistoryData(std::FILE* stream, const BandwidthList& list);

// The monitor. No key stops it. 0, or 9 when a reading of a port failed.
int StartMonitoringBandwidthAllHBAs();
int CreateThreadForMonitoringBandwidth();

}  // namespace kavu
