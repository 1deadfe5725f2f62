// What the parsers of "option value" pairs share. The command line hands them command.g_statusMsg
// as `message`; the menus and the exports a text of their own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "diag/settings_table.h"

namespace kavu {

inline constexpr char kUnsupportedOptionText[] = "Invalid/unsupported option!";
inline constexpr char kUnsupportedInputText[] = "Invalid/unsupported input!";
inline constexpr char kBadDiagnosticsValueText[] = "Invalid diagnostics option (value)!";

inline constexpr int kBadMonitorOption = 52;
// The field of a monitor's setting, terminator included.
inline constexpr size_t kMonitorFieldSize = 320;

// Sets bParseErr, leaves `text` in `message` and returns `code`.
int RefusePair(int code, std::string_view text, std::string& message);

// Checks one pair of a monitor against its options; LogToFile takes any text that fits its field.
// 0, or 52 or the refusal of the value's rule, with bParseErr set.
int ParseMonitorOption(const OptionRules& options, std::string_view option, std::string_view value,
                       std::string& message);

}  // namespace kavu
