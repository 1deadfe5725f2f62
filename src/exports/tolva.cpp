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

// The handlers get null when the entry has no port, and have their own words for that.

int KAVU_GetTolvaStatisticsCPU(const AdapterEntry* entry) {
  return ForPort(entry, GetTolvaStatisticsCPU);
}

int KAVU_GetTolvaStatisticsASIC(const AdapterEntry* entry) {
  return ForPort(entry, GetTolvaStatisticsASIC);
}

int KAVU_GetTolvaStatisticsEthernet(const AdapterEntry* entry, int lif, int chip_port) {
  return ForPort(entry, GetTolvaStatisticsEthernet, lif != 0, chip_port);
}

int KAVU_GetTolvaStatisticsFC(const AdapterEntry* entry, int lif, int chip_port) {
  return ForPort(entry, GetTolvaStatisticsFC, lif != 0, chip_port);
}

int KAVU_GetTolvaStatisticsNSL(const AdapterEntry* entry, int chip_port) {
  return ForPort(entry, GetTolvaStatisticsNSL, chip_port);
}

int KAVU_DisplayTolvaGeneralInfo(const AdapterEntry* entry) {
  return ForPort(entry, DisplayTolvaGeneralInfo);
}

int KAVU_ListTolvaLogEntryLayOut(const AdapterEntry* entry) {
  return ForPort(entry, ListTolvaLogEntryLayOut);
}

int KAVU_DisplayTolvaLogDataPerLogID(const AdapterEntry* entry, int log_id) {
  return ForPort(entry, DisplayTolvaLogDataPerLogID, log_id, xml::kWholeDocument);
}

int KAVU_GetTolvaPanicLog(const AdapterEntry* entry) { return ForPort(entry, GetTolvaPanicLog); }

int KAVU_DisplayTolvaParameters(const AdapterEntry* entry, int chip_port) {
  return ForPort(entry, DisplayTolvaParameters, chip_port);
}

int KAVU_SetTolvaParameters(const AdapterEntry* entry, int chip_port) {
  return ForPort(entry, SetTolvaParameters, chip_port);
}

int KAVU_TolvaFirmwareUpdate(const AdapterEntry* entry, const char* file) {
  return ForPort(entry, TolvaFirmwareUpdate, TextFromHost(file));
}

int KAVU_ResetTolvaChip(const AdapterEntry* entry) { return ForPort(entry, ResetTolvaChip); }

int KAVU_RetrieveValueFromUserConfig(const char* name) {
  return static_cast<int>(RetrieveValueFromUserConfig(TextFromHost(name)));
}

int KAVU_TolvaReadMemory(const AdapterEntry* entry, uint32_t address, uint32_t size) {
  return ForPort(entry, TolvaReadMemory, address, size);
}

int KAVU_TolvaWriteMemoryCmdLine(const AdapterEntry* entry, uint32_t address, uint32_t size,
                                 int modify) {
  return ForPort(entry, TolvaWriteMemoryCmdLine, address, size, modify != 0);
}
