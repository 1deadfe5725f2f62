#include "diag/tests/parameters.h"

#include <algorithm>
#include <array>

#include "command/hooks.h"
#include "command/state.h"
#include "diag/diag_status.h"
#include "diag/option_pairs.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/settings.h"

namespace kavu {
namespace {

constexpr SettingRow kTestRows[] = {
    {"DataPattern", "DP", "Random"}, {"DataSize", "DS", "8"}, {"TestCount", "TC", "10000", "10"},
    {"TestIncrement", "TI", "1"},    {"OnError", "OE", "0"},  {"LoopbackType", "LT", "2"},
};

constexpr SettingRow kEchoRows[] = {
    {"--PayloadPattern", "-P", "RPAT"}, {"--PayloadSize", "-L", "8"}, {"--Count", "-C", "1"},
    {"--Interval", "-I", "1"},          {"--Error", "-E", "0"},       {"--Type", "-T", "6"},
};
constexpr char kEchoTypeOption[] = "--Echo";

// The rows that the pings and the trace route have.
constexpr auto kPingRows = std::span(kTestRows).subspan(kCountRow, 3);

// The first kStandardLoopbackSizes need no switch. The half megabyte is indeed 524287.
constexpr uint32_t kDataSizes[] = {
    8,    16,    32,    64,    128,   256,    512,    1024,   2048,    4096,
    8192, 16384, 32768, 65535, 65536, 131072, 262144, 524287, 1048576, kMaxTestDataSize};
constexpr size_t kBufferSizes = 5;
constexpr size_t kEchoSizes = 9;
constexpr size_t kStandardLoopbackSizes = 15;

constexpr char kMenuCountText[] = "Test count value must be from 1 to 10000!";
constexpr OptionRule kCountRule = {.max = 10000,
                                   .refusal = "Test count value must be from 0 to 10000!",
                                   .menu_refusal = kMenuCountText};
constexpr OptionRule kIncrementRule = {.max = 10000, .refusal = kTestIncrementText};
constexpr OptionRule kOnErrorRule = {
    .max = 2, .refusal = "Error value must be 0 (Ignore), 1 (Stop) or 2 (Loop)!"};

constexpr OptionRule SizeRule(size_t sizes, const char* refusal) {
  return {.min = kDataSizes[0],
          .max = kDataSizes[0],
          .also = std::span(kDataSizes).first(sizes),
          .refusal = refusal};
}

// The rules for size, count and increment, in which the tests differ.
std::array<OptionRule, 3> AmountRules(TestMode mode, bool extended) {
  if (mode == kModeLoopback) {
    return {SizeRule(extended ? std::size(kDataSizes) : kStandardLoopbackSizes,
                     "Data Size value must be 8,16,32,64,128,256,512,1024,2048,4096,8192,16384,"
                     "32768 or 65535 bytes!"),
            {.max = 65535,
             .refusal = "Test Count value must be 0-65535!",
             .menu_refusal = "Test count value must be from 1 to 65535!"},
            {.max = 65535, .refusal = kLoopbackIncrementText}};
  }
  if (mode == kModeElsEcho) {
    return {SizeRule(kEchoSizes, "Data Size value must be 256,512,1024 or 2048 bytes!"),
            {.max = 1000,
             .refusal = "Count value must be from 0 to 10000!",
             .menu_refusal = kMenuCountText},
            {.max = 60, .refusal = "Wait Interval value must be from 1 to 60!"}};
  }
  return {SizeRule(kBufferSizes, "Data Size value must be 8,16,32,64 or 128 bytes!"), kCountRule,
          kIncrementRule};
}

int CheckValue(std::span<const OptionRule> rules, int row, uint32_t value, std::string& message) {
  return CheckOptionValue({rules, kBadTestOption, kInvalidValue, kBadDiagnosticsValueText}, row,
                          value, message);
}

bool IsPingSelected() { return command.bFCPingTest || command.bCTPingTest || command.bCTFTRTest; }

SettingsTable& ActiveTable() {
  return command.bEchoPingTest ? UserDiagnosticsElsEchoParam : UserDiagnosticsParam;
}

// The name under which a table knows an option.
std::string_view RowName(std::string_view option) {
  return SameWord(option, kEchoTypeOption) ? kEchoRows[kTypeRow].name : option;
}

CountCheck CompareRows(std::string_view count_name, std::string_view increment_name, int shift) {
  const auto row_of = [shift](std::string_view name) {
    return std::max(ValidateDiagnosticsParamName(name), 0) + shift;
  };
  if (row_of(count_name) != kCountRow) return kNoIncrement;
  const int count = UserDiagnosticsParam.NumberAt(kCountRow);
  if (count == 0) return kCountFits;
  if (row_of(increment_name) != kIncrementRow) return kNotAnIncrement;
  const int increment = UserDiagnosticsParam.NumberAt(kIncrementRow);
  if (increment == 0) return kNoIncrement;
  return increment > count ? kIncrementAboveCount : kCountFits;
}

const Hook reset_table(HookEvent::kCommandReset,
                       [] { InitializeUserDiagnosticsTable(kLoopbackExternal); });

}  // namespace

SettingsTable UserDiagnosticsParam(kTestRows, kTestFieldSize);
SettingsTable UserDiagnosticsElsEchoParam(kEchoRows, kTestFieldSize);

void InitializeUserDiagnosticsTable(int kind) {
  const uint32_t type = kind;
  command.bEchoPingTest = type == kLoopbackEchoTest;
  ActiveTable().Reset();
  if (type <= kLoopbackMaxIo) UserDiagnosticsParam.Store("LT", std::to_string(type));
  if (type == kLoopback10Bit) UserDiagnosticsParam.Store("DS", "512");
}

void AddUserDiagnosticsData(std::string_view name, std::string_view value) {
  ActiveTable().Store(RowName(name), value);
}

void PrintUserDiagnosticsData() {
  const SettingsTable& table = ActiveTable();
  for (size_t row = 0; row < table.rows().size(); ++row) {
    Trace("%s (%s): %s", table.rows()[row].name, table.rows()[row].alias,
          table.TextAt(row).c_str());
  }
}

int ValidateDiagnosticsParamName(std::string_view name) {
  if (IsPingSelected()) return FindSetting(kPingRows, name);
  // As an option, the echo table's type row is called "--Echo" alone.
  if (SameWord(name, kEchoRows[kTypeRow].name)) return kUnknownSetting;
  return FindSetting(ActiveTable().rows(), RowName(name));
}

int ValidateDiagnosticsParamValue(int row, uint32_t value, std::string& message, TestMode mode) {
  Trace("ValidateDiagnosticsParamValue: index=%d value=%u mode=%d", row, value, mode);
  const bool extended = IsSettingOn(kExtendedDiagnosticsKey);
  if (mode == kModeFcPing || mode == kModeCtPing || mode == kModeTraceRoute) {
    return CheckValue(std::array{kCountRule, kIncrementRule, kOnErrorRule}, row, value, message);
  }
  if (row == kPatternRow) {
    if (value <= INT8_MAX && IsHexDigit(static_cast<char>(value))) return kOk;
    message = "Data Pattern value must be in hex!";
    return kBadTestOption;
  }

  const auto [size, count, increment] = AmountRules(mode, extended);
  const std::string bad_type = Format("Invalid diagnostics loopback type (%d)!", value);
  const bool max_io = row == kTypeRow && IsSettingOn(kMaxIoLoopbackKey);
  const OptionRule type = {.max = max_io ? kLoopbackMaxIo : kLoopbackInternal,
                           .refusal = bad_type.c_str()};
  const OptionRule any;  // for the pattern, and for the one row past the table that is let through
  return CheckValue(std::array{any, size, count, increment, kOnErrorRule, type, any}, row, value,
                    message);
}

int GetUserDiagParamValue(std::string_view name) {
  if (ValidateDiagnosticsParamName(name) == kUnknownSetting) return kUnknownSetting;
  return ActiveTable().Number(RowName(name));
}

std::optional<std::string> GetUserDiagParamValueStr(std::string_view name) {
  if (IsPingSelected()) return std::nullopt;
  return ActiveTable().TextByAlias(name);
}

CountCheck CompareUserDiagParamValue(std::string_view count_name, std::string_view increment_name) {
  return CompareRows(count_name, increment_name, IsPingSelected() ? kCountRow : 0);
}

CountCheck CompareUserFCPingParamValue(std::string_view count_name,
                                       std::string_view increment_name) {
  return CompareRows(count_name, increment_name, 0);
}

int ValidateDiagnosticsElsEchoPingParamName(std::string_view name) {
  return FindSetting(kEchoRows, RowName(name));
}

void AddUserDiagnosticsElsEchoPingData(std::string_view name, std::string_view value) {
  UserDiagnosticsElsEchoParam.Store(RowName(name), value);
}

int GetUserDiagnosticsElsEchoParamValue(std::string_view name) {
  return UserDiagnosticsElsEchoParam.Number(RowName(name));
}

std::optional<std::string> GetUserDiagnosticsElsEchoParamStr(std::string_view name) {
  return UserDiagnosticsElsEchoParam.TextByAlias(name);
}

}  // namespace kavu
