// Exports: the monitors, their settings and the firmware dump.
#include "diag/monitors/bb_credit.h"
#include "diag/monitors/cna_statistics.h"
#include "diag/monitors/congestion_profile.h"
#include "diag/monitors/congestion_statistics.h"
#include "diag/monitors/dumps.h"
#include "diag/monitors/link_status.h"
#include "diag/monitors/monitor_status.h"
#include "diag/monitors/settings.h"
#include "diag/monitors/statistics.h"
#include "diag/monitors/temperature.h"
#include "diag/option_pairs.h"
#include "exports/option_forward.h"

using namespace kavu;

namespace {

static_assert(KAVU_MONITOR_SETTING_SIZE == kMonitorFieldSize);

int GetSetting(int (*get)(std::string_view, std::string&), const char* name, char* value) {
  if (!value) return kUnknownSetting;
  std::string text;
  const int number = get(TextFromHost(name), text);
  if (number != kUnknownSetting || !text.empty()) CopyToHost(text, value, kMonitorFieldSize);
  return number;
}

}  // namespace

int KAVU_CreateThreadForHBAStatistics(const AdapterEntry* entry) {
  return ForPort(entry, StartQueryHBAStatistics);
}

int KAVU_StartResetHBAStatistics(const AdapterEntry* entry) {
  return ForPort(entry, StartResetHBAStatistics);
}

void KAVU_DisplayUserStatSettings() { PrintUserDataForHBAStatistics(); }

void KAVU_ResetUserStatSettings() { ResetDefaultUserStatSettings(); }

int KAVU_GetStatisticsUserConfig(const char* name, char* value) {
  return GetSetting(GetStatisticsUserConfig, name, value);
}

void KAVU_AddUserDataForHBAStatistics(const char* name, const char* value) {
  AddUserDataForHBAStatistics(TextFromHost(name), TextFromHost(value), kStatisticsRows);
}

int KAVU_ParseHBAStatisticsParameters(const char* name, const char* value, char* message) {
  return ParseForHost(ParseHBAStatisticsParameters, kBadMonitorOption, message, name, value);
}

int KAVU_CreateThreadForLinkStatus(const AdapterEntry* entry) {
  return ForPort(entry, StartGetLinkStatus);
}

int KAVU_StartResetLinkStatus(const AdapterEntry* entry) {
  return ForPort(entry, ResetLinkStatusCounters);
}

void KAVU_PrintUserDataForLinkStatus() { PrintUserDataForLinkStatus(); }

int KAVU_GetLinkStatusUserConfig(const char* name, char* value) {
  return GetSetting(GetLinkStatusUserConfig, name, value);
}

void KAVU_AddUserDataForLinkStatus(const char* name, const char* value) {
  AddUserDataForLinkStatus(TextFromHost(name), TextFromHost(value));
}

int KAVU_CreateThreadForHostTemperatureMonitoring() {
  return AfterStart(StartMonitoringTemperatureForAllHBAs);
}

int KAVU_CreateThreadForAdapterTemperatureMonitoring(const AdapterEntry* entry) {
  return ForPort(entry, StartMonitoringAdapterTemperaturel);
}

void KAVU_PrintUserDataForTemperatureMonitoring() { PrintUserDataForThermalTempSettings(); }

void KAVU_AddUserInputForTemperatureMonitoring(const char* name, const char* value, int rows) {
  AddUserDataForHBAStatistics(TextFromHost(name), TextFromHost(value), std::max(rows, 0));
}

int KAVU_ParseUserInputForTemperatureMonitoring(const char* name, const char* value,
                                                char* message) {
  return ParseForHost(ParseHBAGetBoardTempParameters, kBadMonitorOption, message, name, value);
}

int KAVU_CreateThreadForBBCreditStats(const AdapterEntry* entry) {
  return ForPort(entry, StartAdapterGetBBCRStats);
}

void KAVU_PrintUserDataForBBCredit() { PrintUserDataForBBCredit(); }

int KAVU_SANCongMgmtStatistics(const AdapterEntry* entry) {
  return ForPort(entry, SANCongMgmtV2Statistics);
}

int KAVU_SANCongMgmtTargetStatistics(const AdapterEntry* entry) {
  return ForPort(entry, SANCongMgmtV2TargetStatistics);
}

int KAVU_SANCongMgmtResetStatistics(const AdapterEntry* entry) {
  if (!entry) return kAdapterNotFound;
  DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  return port ? SANCongMgmtResetStatistics(*port) : kCongestionResetFailed;
}

int KAVU_DisplayHBAPortSCMRProfile(const AdapterEntry* entry) {
  return ForPort(entry, DisplayHBAPortSCMRProfile, xml::kBodyOnly);
}

int KAVU_StartGetCnaStatisticsData(const AdapterEntry* entry) {
  return ForPort(entry, StartGetCnaStatisticsData);
}

int KAVU_GetAdapterFCDump(const AdapterEntry* entry, int format, const char* file_name) {
  return ForPort(entry, GetAdapterFirmwareDumpAll, format, TextFromHost(file_name));
}
