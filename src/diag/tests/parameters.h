// The settings of the tests as the user gave them: one table for the ELS echo test, which is the
// active one while bEchoPingTest is set, and one for all others.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "diag/settings_table.h"
#include "frame/settings.h"

namespace kavu {

enum TestMode : int {
  kModeLoopback = 0,
  kModeReadWriteBuffer = 1,
  kModeFcPing = 2,
  kModeCtPing = 3,
  kModeTraceRoute = 4,
  kModeMaxBiDi = 5,  // only ever a name in the settings block
  kModeElsEcho = 6,
};

// The values of LoopbackType, which are also the kinds of InitializeUserDiagnosticsTable.
enum LoopbackType : uint32_t {
  kLoopback10Bit = 0,
  kLoopbackSerial = 1,
  kLoopbackExternal = 2,  // as ELS echoes on a point-to-point link
  kLoopbackExternalEcho = 3,
  kLoopbackInternal = 4,
  kLoopbackMaxIo = 5,
  kLoopbackEchoTest = 6,
};

// The library settings that widen what the tests may do. Each is on when it is not 0.
inline constexpr char kExtendedDiagnosticsKey[] = "node.hba.diagnostics.extended.enable";
inline constexpr char kMaxIoLoopbackKey[] = "node.hba.diagnostics.maxio.enable";
// The two that let an R7N port run loopback tests, which are on only when they are 1.
inline constexpr char kR7nLoopbackKey[] = "node.fcoe.r7n.loopback.enable";
inline constexpr char kR7nInternalLoopbackKey[] = "node.cna.diag.intloopback.enable";
inline bool IsR7nLoopbackSwitchOn(const char* key) { return DRELPreferenceGetKeyValue(key) == 1; }

// The rows of both tables. The echo test's increment is its interval.
enum TestSetting : int {
  kPatternRow,
  kSizeRow,
  kCountRow,
  kIncrementRow,
  kOnErrorRow,
  kTypeRow,
};

// The field of a value, terminator included.
inline constexpr size_t kTestFieldSize = 20;
inline constexpr uint32_t kMaxTestDataSize = 2097512;

inline constexpr char kLoopbackIncrementText[] = "Test Increment value must be 1-65535!";
inline constexpr char kTestIncrementText[] = "Test increment value must be from 1 to 10000!";

extern SettingsTable UserDiagnosticsParam;
extern SettingsTable UserDiagnosticsElsEchoParam;

// Makes the echo table active for kind 6 and the other for any other kind, and resets it.
void InitializeUserDiagnosticsTable(int kind);
// Into the active table, unchecked. An unknown name changes nothing.
void AddUserDiagnosticsData(std::string_view name, std::string_view value);
// The active table, to the trace.
void PrintUserDiagnosticsData();

// The row of a name, or -1. The pings and the trace route have only count, increment and
// on-error, as rows 0 to 2.
int ValidateDiagnosticsParamName(std::string_view name);
// 0, 48 for a value that is refused or 60 for a row that there is not; the text is in `message`.
int ValidateDiagnosticsParamValue(int row, uint32_t value, std::string& message, TestMode mode);

// -1 for a name that the selected test does not know.
int GetUserDiagParamValue(std::string_view name);
// Answers to short names only, and to none while a ping or the trace route is selected.
std::optional<std::string> GetUserDiagParamValueStr(std::string_view name);

// What a test count and an increment make together.
enum CountCheck : int {
  kNotAnIncrement = -1,
  kCountFits = 0,
  kNoIncrement = 1,  // also when the first name is not the count's
  kIncrementAboveCount = 2,
};
CountCheck CompareUserDiagParamValue(std::string_view count_name, std::string_view increment_name);
// The same, without regard for the shorter numbering of the pings' rows.
CountCheck CompareUserFCPingParamValue(std::string_view count_name,
                                       std::string_view increment_name);

// The echo table, whichever is active. Its type row answers to "--Type" and "--Echo".
int ValidateDiagnosticsElsEchoPingParamName(std::string_view name);
void AddUserDiagnosticsElsEchoPingData(std::string_view name, std::string_view value);
int GetUserDiagnosticsElsEchoParamValue(std::string_view name);
// Answers to short names only.
std::optional<std::string> GetUserDiagnosticsElsEchoParamStr(std::string_view name);

}  // namespace kavu
