// The settings of the keyboard-controlled monitors. They last from one command to the next.
// The parsers and value checks leave a refusal's text in `message`; a name check gives a row or -1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "diag/settings_table.h"

namespace kavu {

inline constexpr char kAutoPoll[] = "AP";
inline constexpr char kSetRate[] = "SR";
inline constexpr char kLogToFile[] = "LF";
inline constexpr char kLowAlarm[] = "LO";
inline constexpr char kHiAlarm[] = "HI";
inline constexpr char kDetails[] = "DT";

// Shared by the statistics, temperature, BB credit and congestion monitors.
extern SettingsTable UserHBAStatTable;
// How many of its rows a command may set or show.
inline constexpr size_t kScheduleRows = 2;     // AutoPoll and SetRate
inline constexpr size_t kStatisticsRows = 3;   // and LogToFile
inline constexpr size_t kTemperatureRows = 5;  // and the two alarms

void AddUserDataForHBAStatistics(std::string_view name, std::string_view value, size_t row_count);
// The value as a number and as `text`; -1 for an unknown name and for DeviceFilter.
int GetStatisticsUserConfig(std::string_view name, std::string& text);
void ResetDefaultUserStatSettings();
void PrintUserDataForHBAStatistics();
void PrintUserDataForThermalTempSettings();
void PrintUserDataForBBCredit();
void PrintCurSettingsForMotitorCongestion();

// These refuse with 52.
int ValidateHBAStatisticsParamName(std::string_view name);
int ValidateHBAStatisticsParamValue(int row, uint32_t value, std::string& message);
int ParseHBAStatisticsParameters(std::string_view option, std::string_view value,
                                 std::string& message);

// A value out of range gives 602.
int ValidateGetTemperatureParamName(std::string_view name);
int ValidateGetTemperatureParamValue(int row, uint32_t value, std::string& message);
int ParseHBAGetBoardTempParameters(std::string_view option, std::string_view value,
                                   std::string& message);

// The link status monitor's. Its options are checked as those of the statistics monitor.
extern SettingsTable UserLinkStatTable;
void AddUserDataForLinkStatus(std::string_view name, std::string_view value);
int GetLinkStatusUserConfig(std::string_view name, std::string& text);
void PrintUserDataForLinkStatus();

// The values of the CNA monitor's Details setting.
enum class StatsDisplayType { kAbsolute = 0, kRate = 1, kBaseline = 2 };
const char* TranslateStatsDisplayTypeToString(StatsDisplayType type);

// The CNA statistics monitor's.
extern SettingsTable UserDceStatConfig;
void AddUserDataForCNAStatistics(std::string_view name, std::string_view value);
// Unlike the other getters it gives the length of `text`, or -1.
int GetCNAStatisticsUserConfig(std::string_view name, std::string& text);
void PrintUserDataForCNAStatistics();
int ValidateCNAStatisticsParamName(std::string_view name);
int ValidateCNAStatisticsParamValue(int row, uint32_t value, std::string& message);
int ParseCNAStatisticsParameters(std::string_view option, std::string_view value,
                                 std::string& message);

}  // namespace kavu
