// The application's switches in vospi.properties. The file is read anew at each call.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kavu {

// An integer setting; 0 when the key or the file is missing.
int DRELPreferenceGetKeyValue(std::string_view key);
// Whether an integer setting is other than 0.
inline bool IsSettingOn(std::string_view key) { return DRELPreferenceGetKeyValue(key) != 0; }
// A text setting; nothing when the key or the file is missing. Its value is never traced.
std::optional<std::string> GetTextSetting(std::string_view key);
// A text setting that has a built-in value for when it is missing or empty.
std::string GetTextSetting(std::string_view key, std::string_view fallback);
// 0, or -1 with the file unchanged.
int DRELPreferenceSetKeyValue(std::string_view key, int value);
int SetTextSetting(std::string_view key, std::string_view value);

// The key that stops a test or a monitor.
struct AbortKey {
  int code = '\n';
  std::optional<std::string> text;  // as the setting spells it
};
AbortKey GetAsciiAbortConfigKey();

}  // namespace kavu
