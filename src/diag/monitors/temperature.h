// The temperature command and the temperature monitors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "adapter/temperature.h"
#include "diag/monitors/port_readings.h"
#include "frame/wwn.h"
#include "xml/adapter_element.h"

namespace kavu {

// Values of AsicBoardTemperature::state.
enum TemperatureState : uint16_t {
  kTemperatureGood,
  kTemperatureTooLow,
  kTemperatureTooHigh,
  kTemperatureNoMailbox,
  kTemperatureMailboxError,
  kTemperatureShortBuffer,
  kTemperatureUnknown,
};

// A reading that has been judged by the LowAlarm and HiAlarm settings.
struct BoardTemperatureEntry {
  AsicBoardTemperature reading;
  uint16_t low_alarm = 0;
  uint16_t high_alarm = 0;
  std::string time;
  std::string model;
  std::string serial_number;
  Wwn wwpn{};
};
using BoardTemperatureList = std::vector<BoardTemperatureEntry>;

// One pass of a monitor. There is one entry for each adapter, and an unread one when there is none.
// Over all adapters the walk of the reports names a port that could not be read, and a failed
// reading, whose row has the reason as its status, fails the monitor.
BoardTemperatureList ReadAdapterTemperature(DeviceRecord& port);
BoardTemperatureList ReadTemperatureAllAdapters(PortReadings& readings);
// A reading that does not count as a poll of the port.
BoardTemperatureEntry GetAdapterOnChipThermalTemperature(const DeviceRecord& port);

// The monitors, which have no XML form. 0, or -1 when LogToFile makes no name; over all adapters
// also 9 for a port that could not be read, or the status of a reading that failed.
int StartMonitoringAdapterTemperaturel(DeviceRecord* port);
int StartMonitoringTemperatureForAllHBAs();
int CreateThreadForHBAGetBoardTemp();

// The command that takes one reading. In XML mode it writes nothing unless `framed`.
int DisplayAdapterBoardTemperatureInfo(const DeviceRecord& port, bool framed = true);

// The forms of readings. A null stream is standard output.
void DisplayMonitoringHBATemperatureResults(const BoardTemperatureList& list);
void ExportAllHbaTemperatureToCsvFile(const BoardTemperatureList& list, const std::string& path);
void SaveAdapterOnChipThermalTemperatureToFile(const BoardTemperatureEntry& entry,
                                               std::FILE* stream);
int XML_EmitHBAThermalTempInfo(const DeviceRecord* port, const BoardTemperatureEntry& entry,
                               xml::Framing framing);
// The monitor's heading, below a rule and straight to standard output.
void PrintCongestionMonitoringSectionFieldNames();

}  // namespace kavu
