#include "diag/option_pairs.h"

#include "command/state.h"
#include "frame/numbers.h"

namespace kavu {

int RefusePair(int code, std::string_view text, std::string& message) {
  message = Cut(text, kMaxStatusMessageLength);
  command.bParseErr = true;
  return code;
}

int ParseMonitorOption(const OptionRules& options, std::string_view option, std::string_view value,
                       std::string& message) {
  if (option.empty() || value.empty()) return RefusePair(kBadMonitorOption, message, message);
  const int row = FindSetting(options.rules, option);
  if (row == kUnknownSetting) return RefusePair(kBadMonitorOption, kUnsupportedOptionText, message);

  int code = kBadMonitorOption;
  if (SameWord(option, "LogToFile") || SameWord(option, "LF")) {
    if (value.size() < kMonitorFieldSize) code = 0;
  } else if (const int number = CheckNumber(value); number >= 0) {
    code = CheckOptionValue(options, row, number, message);
  }
  return code == 0 ? 0 : RefusePair(code, kUnsupportedInputText, message);
}

}  // namespace kavu
