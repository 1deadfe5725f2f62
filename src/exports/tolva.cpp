// Exports: the Tolva chip.
#include "exports/forward.h"
#include "tolva/firmware.h"
#include "tolva/general_info.h"
#include "tolva/logs.h"
#include "tolva/memory.h"
#include "tolva/panic_log.h"
#include "tolva/parameter_report.h"
#include "tolva/parameters.h"
#include "tolva/statistics.h"

using namespace kavu;

namespace {

// Null when the entry has no port; the handlers have their own words for that.
const DeviceRecord* PortOf(const AdapterEntry* entry) {
  return FindDeviceInDeviceListByAdapterEntry(entry);
}

}  // namespace

int KAVU_GetTolvaStatisticsCPU(const AdapterEntry* entry) {
  return GetTolvaStatisticsCPU(PortOf(entry));
}

int KAVU_GetTolvaStatisticsASIC(const AdapterEntry* entry) {
  return GetTolvaStatisticsASIC(PortOf(entry));
}

int KAVU_GetTolvaStatisticsEthernet(const AdapterEntry* entry, int lif, int chip_port) {
  return GetTolvaStatisticsEthernet(PortOf(entry), lif != 0, chip_port);
}

int KAVU_GetTolvaStatisticsFC(const AdapterEntry* entry, int lif, int chip_port) {
  return GetTolvaStatisticsFC(PortOf(entry), lif != 0, chip_port);
}

int KAVU_GetTolvaStatisticsNSL(const AdapterEntry* entry, int chip_port) {
  return GetTolvaStatisticsNSL(PortOf(entry), chip_port);
}

int KAVU_DisplayTolvaGeneralInfo(const AdapterEntry* entry) {
  return DisplayTolvaGeneralInfo(PortOf(entry));
}

int KAVU_ListTolvaLogEntryLayOut(const AdapterEntry* entry) {
  return ListTolvaLogEntryLayOut(PortOf(entry));
}

int KAVU_DisplayTolvaLogDataPerLogID(const AdapterEntry* entry, int log_id) {
  return DisplayTolvaLogDataPerLogID(PortOf(entry), log_id);
}

int KAVU_GetTolvaPanicLog(const AdapterEntry* entry) { return GetTolvaPanicLog(PortOf(entry)); }

int KAVU_DisplayTolvaParameters(const AdapterEntry* entry, int chip_port) {
  return DisplayTolvaParameters(PortOf(entry), chip_port);
}

int KAVU_SetTolvaParameters(const AdapterEntry* entry, int chip_port) {
  return SetTolvaParameters(PortOf(entry), chip_port);
}

int KAVU_TolvaFirmwareUpdate(const AdapterEntry* entry, const char* file) {
  return TolvaFirmwareUpdate(PortOf(entry), TextFromHost(file));
}

int KAVU_ResetTolvaChip(const AdapterEntry* entry) { return ResetTolvaChip(PortOf(entry)); }

int KAVU_RetrieveValueFromUserConfig(const char* name) {
  return static_cast<int>(RetrieveValueFromUserConfig(TextFromHost(name)));
}

int KAVU_TolvaReadMemory(const AdapterEntry* entry, uint32_t address, uint32_t size) {
  return TolvaReadMemory(PortOf(entry), address, size);
}

int KAVU_TolvaWriteMemoryCmdLine(const AdapterEntry* entry, uint32_t address, uint32_t size,
                                 int modify) {
  return TolvaWriteMemoryCmdLine(PortOf(entry), address, size, modify != 0);
}
