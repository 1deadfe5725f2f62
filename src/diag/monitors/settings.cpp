/*
 * Holds the settings of the keyboard-controlled monitors and the rules their options are checked
 * against. Three global tables are built from constant rows; the Add functions store into a table,
 * and the getters and print functions read it back, so a stored value stays until it is replaced
 * or reset. Parsing and checking work on separate rule lists and are handed no table. A name check
 * yields a row number, which the value check of the same monitor then takes.
 */
#include "diag/monitors/settings.h"

#include "diag/monitors/monitor_status.h"
#include "diag/option_pairs.h"
#include "frame/console.h"
#include "frame/numbers.h"
#include "report/lines.h"

namespace kavu {
namespace {

constexpr SettingRow kAutoPollRow = {"AutoPoll", kAutoPoll, "10"};
// The link status and CNA tables start with this 5 second rate, while the shared table starts at
// 10.
constexpr SettingRow kQuickRateRow = {"SetRate", kSetRate, "5"};
constexpr SettingRow kLogRow = {"LogToFile", kLogToFile, kNotAvailable};

// The order matters, because commands reach a leading part of this table, counted by kScheduleRows
// (2), kStatisticsRows (3) or kTemperatureRows (5). A row inserted before DeviceFilter changes
// what those counts cover. The alarms carry a reset text of their own, 10 and 120, apart from the
// 5 and 100 they start with.
constexpr SettingRow kSharedRows[] = {
    kAutoPollRow,
    {"SetRate", kSetRate, "10"},
    kLogRow,
    {.name = "LowAlarm", .alias = kLowAlarm, .initial = "5", .reset = "10"},
    {.name = "HiAlarm", .alias = kHiAlarm, .initial = "100", .reset = "120"},
    {"DeviceFilter", "DF", "0"},
};
constexpr SettingRow kLinkRows[] = {kAutoPollRow, kQuickRateRow, kLogRow};
constexpr SettingRow kDetailsRow = {"Details", kDetails, "0"};
// Details must stay behind the first three rows, because PrintUserDataForCNAStatistics prints
// those as they are and Details separately.
constexpr SettingRow kCnaRows[] = {kAutoPollRow, kQuickRateRow, kLogRow, kDetailsRow};

constexpr OptionRule kAutoPollRule = {
    .name = "AutoPoll",
    .alias = kAutoPoll,
    .max = 256,
    .refusal = "Polling iteration value must be from 0 to 256. (0 = non-stop polling)!"};
// It has neither a range nor a refusal text, since the value is a word for a log and not a number.
constexpr OptionRule kLogRule = {"LogToFile", kLogToFile};

// The monitors differ in which rates below five seconds they take, whatever the text says.
constexpr uint32_t kOneSecond[] = {1};
constexpr uint32_t kNoPause[] = {0};
// `also` lists the rates taken besides 5 to 300: 1 for the statistics monitor, 0 for the CNA
// monitor, none for the temperature monitor. The span only points at its values, so they must be
// arrays that outlive the rule, as the two above do.
constexpr OptionRule RateRule(std::span<const uint32_t> also) {
  return {.name = "SetRate",
          .alias = kSetRate,
          .min = 5,
          .max = 300,
          .also = also,
          .refusal = "Polling time interval must be 0 or between 5 and 300 seconds!"};
}

// The row that a name check returns is a position in this list and not in kSharedRows:
// DeviceFilter is row 3 here and row 5 there, counted from 0.
constexpr OptionRule kStatisticsRules[] = {
    kAutoPollRule,
    RateRule(kOneSecond),
    kLogRule,
    {.name = "DeviceFilter",
     .alias = "DF",
     .max = 1,
     .refusal = "Device filter option must be 0 or 1!"},
};
constexpr OptionRule kTemperatureRules[] = {
    kAutoPollRule,
    RateRule({}),
    kLogRule,
    {.name = "LowAlarm",
     .alias = kLowAlarm,
     .max = 5,
     .refusal = "Minimum Threshold must be in the range 0-5!"},
    {.name = "HiAlarm",
     .alias = kHiAlarm,
     .min = 1,
     .max = 100,
     .refusal = "Maximum Threshold must be in the range 1-100!"},
};
constexpr OptionRule kCnaRules[] = {
    kAutoPollRule,
    RateRule(kNoPause),
    kLogRule,
    {.name = "Details",
     .alias = kDetails,
     .max = 2,
     .refusal = "Incorrect statistics detail type!"},
};

constexpr OptionRules kStatisticsOptions = {kStatisticsRules, kBadMonitorOption};
constexpr OptionRules kTemperatureOptions = {kTemperatureRules, kBadTemperatureOption};
constexpr OptionRules kCnaOptions = {kCnaRules, kBadMonitorOption};

// An unknown name leaves `text` untouched. Otherwise the result is the number that the stored text
// begins with, so "10" gives 10; a setting that holds a name has to be taken from `text`.
int NumberAndText(const std::optional<std::string>& value, std::string& text) {
  if (!value) return kUnknownSetting;
  text = *value;
  return LeadingInteger(text);
}

}  // namespace

SettingsTable UserHBAStatTable(kSharedRows, kMonitorFieldSize);
SettingsTable UserLinkStatTable(kLinkRows, kMonitorFieldSize);
SettingsTable UserDceStatConfig(kCnaRows, kMonitorFieldSize);

// With kStatisticsRows as `row_count`, a command reaches AutoPoll, SetRate and LogToFile but not
// the alarms below them.
void AddUserDataForHBAStatistics(std::string_view name, std::string_view value, size_t row_count) {
  UserHBAStatTable.Store(name, value, row_count);
}

int GetStatisticsUserConfig(std::string_view name, std::string& text) {
  // The limit of five rows is what makes DeviceFilter, the sixth, an unknown name here.
  return NumberAndText(UserHBAStatTable.Text(name, kTemperatureRows), text);
}

void ResetDefaultUserStatSettings() { UserHBAStatTable.Reset(); }

void PrintUserDataForHBAStatistics() {
  UserHBAStatTable.Print("Statistics Settings", kStatisticsRows);
}

void PrintUserDataForThermalTempSettings() {
  UserHBAStatTable.Print("Monitor HBA Temperature", kTemperatureRows);
}

void PrintUserDataForBBCredit() { UserHBAStatTable.Print("HBA BBC Recovery", kScheduleRows); }

void PrintCurSettingsForMotitorCongestion() {
  UserHBAStatTable.Print("ZEFN Statistics Monitoring Settings", kStatisticsRows);
  PrintRule(kSettingsTableRuleWidth);
}

int ValidateHBAStatisticsParamName(std::string_view name) {
  return FindSetting(kStatisticsRules, name);
}

int ValidateHBAStatisticsParamValue(int row, uint32_t value, std::string& message) {
  return CheckOptionValue(kStatisticsOptions, row, value, message);
}

int ParseHBAStatisticsParameters(std::string_view option, std::string_view value,
                                 std::string& message) {
  return ParseMonitorOption(kStatisticsOptions, option, value, message);
}

int ValidateGetTemperatureParamName(std::string_view name) {
  return FindSetting(kTemperatureRules, name);
}

int ValidateGetTemperatureParamValue(int row, uint32_t value, std::string& message) {
  return CheckOptionValue(kTemperatureOptions, row, value, message);
}

int ParseHBAGetBoardTempParameters(std::string_view option, std::string_view value,
                                   std::string& message) {
  return ParseMonitorOption(kTemperatureOptions, option, value, message);
}

void AddUserDataForLinkStatus(std::string_view name, std::string_view value) {
  UserLinkStatTable.Store(name, value);
}

int GetLinkStatusUserConfig(std::string_view name, std::string& text) {
  return NumberAndText(UserLinkStatTable.Text(name), text);
}

void PrintUserDataForLinkStatus() { UserLinkStatTable.Print("Link Status Settings"); }

// Absolute is the fallback, so a new enumerator without a line of its own would show as
// "Absolute".
const char* TranslateStatsDisplayTypeToString(StatsDisplayType type) {
  if (type == StatsDisplayType::kRate) return "Rate";
  return type == StatsDisplayType::kBaseline ? "Baseline" : "Absolute";
}

void AddUserDataForCNAStatistics(std::string_view name, std::string_view value) {
  UserDceStatConfig.Store(name, value);
}

// The result is a length and not the value: a SetRate of "5" gives 1 and an AutoPoll of "10" gives
// 2. A caller that needs the number must convert `text`.
int GetCNAStatisticsUserConfig(std::string_view name, std::string& text) {
  const std::optional<std::string> value = UserDceStatConfig.Text(name);
  if (!value) return kUnknownSetting;
  text = *value;
  return static_cast<int>(text.size());
}

void PrintUserDataForCNAStatistics() {
  // The count stops short of Details, the fourth row, which follows as a word instead of a digit:
  // the initial "0" prints as "Details (DT): Absolute".
  UserDceStatConfig.Print("DCE Statistics Settings", kStatisticsRows);
  const auto type = static_cast<StatsDisplayType>(UserDceStatConfig.Number(kDetails));
  vumoPrint("%s (%s): %s", kDetailsRow.name, kDetailsRow.alias,
            TranslateStatsDisplayTypeToString(type));
}

int ValidateCNAStatisticsParamName(std::string_view name) { return FindSetting(kCnaRules, name); }

int ValidateCNAStatisticsParamValue(int row, uint32_t value, std::string& message) {
  return CheckOptionValue(kCnaOptions, row, value, message);
}

int ParseCNAStatisticsParameters(std::string_view option, std::string_view value,
                                 std::string& message) {
  return ParseMonitorOption(kCnaOptions, option, value, message);
}

}  // namespace kavu
