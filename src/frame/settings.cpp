#include "frame/settings.h"

#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/paths.h"
#include "frame/properties.h"
#include "frame/text.h"

namespace kavu {
namespace {

int AbortKeyCode(std::string_view text) {
  if (SameWord(text, "CR")) return '\n';
  for (const char c : text) {
    if (IsPrintable(c) || IsControl(c)) return c;
  }
  return '\n';
}

}  // namespace

int DRELPreferenceGetKeyValue(std::string_view key) {
  const PropertyFile file = OpenSettingsFile();
  if (!file) return 0;
  const int value = LeadingInteger(DRELPrefGetProperty(file, key).value_or(""));
  Trace("Config file=%s Key=%s Value=%d", file.path.c_str(), std::string(key).c_str(), value);
  return value;
}

std::optional<std::string> GetTextSetting(std::string_view key) {
  return DRELPrefGetProperty(OpenSettingsFile(), key);
}

std::string GetTextSetting(std::string_view key, std::string_view fallback) {
  const std::string value = GetTextSetting(key).value_or("");
  return value.empty() ? std::string(fallback) : value;
}

int DRELPreferenceSetKeyValue(std::string_view key, int value) {
  return SetTextSetting(key, std::to_string(value));
}

int SetTextSetting(std::string_view key, std::string_view value) {
  PropertyFile file = DRELOpenPreferenceFile(DRELGetConfigFileName(), PreferenceMode::kUpdate);
  return file ? PrefSetProperty(file, key, value) : -1;
}

AbortKey GetAsciiAbortConfigKey() {
  const auto text = GetTextSetting("node.app.diag.ascii.abortkey");
  const int code = AbortKeyCode(text.value_or(""));
  Trace("GetAsciiAbortConfigKey: Ascii Key = 0x%x (%d)\n", code, code);
  return {.code = code, .text = text};
}

}  // namespace kavu
