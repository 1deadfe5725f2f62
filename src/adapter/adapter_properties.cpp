#include "adapter/adapter_properties.h"

#include <optional>
#include <vector>

#include "adapter/events/passes.h"
#include "adapter/flash_status.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/store_lock.h"
#include "frame/text.h"
#include "frame/trusted_file.h"
#include "inventory/core_state.h"
#include "inventory/device_list.h"

namespace kavu {
namespace {

constexpr int kNoAdapter = -1;
constexpr size_t kMaxLineLength = 255;
constexpr size_t kNameSearchLength = 128;
constexpr size_t kWwnTextLength = 23;
// The library's settings are a few dozen lines.
constexpr size_t kMaxAgentFileSize = 1 << 20;

// Either part may be empty.
struct Setting {
  std::string key;
  std::string value;

  std::string Line() const { return key + "=" + value + "\n"; }
};

Setting SplitSetting(std::string_view line) {
  line = line.substr(0, line.find_first_of("\r\n"));
  while (line.starts_with('=')) line.remove_prefix(1);
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) return {.key = std::string(line)};
  return {std::string(line.substr(0, equals)), std::string(line.substr(equals + 1))};
}

// The lines of the file, each with its line feed.
std::optional<std::vector<std::string>> ReadAgentFile(const char* caller) {
  // Only a regular file of a settings file's size is opened, so that no read can block.
  const auto name = TrustedFileName(Place::kAgentSettings, CoreGetConfigFileName());
  const ReadableFile readable =
      name ? OpenToRead(*name, "r", kMaxAgentFileSize) : ReadableFile{.error = FileError::kOpen};
  const File& file = readable.file;
  std::vector<std::string> lines;
  while (auto line = file ? ReadLine(file.get()) : std::nullopt) lines.push_back(std::move(*line));
  if (file && !std::ferror(file.get())) return lines;
  CoreLogMessage(kLogError, "%s:Unable to open agent.properties file, returning...", caller);
  return std::nullopt;
}

int FindAdapter(std::string_view setting, const Wwn& (DeviceRecord::*name)() const) {
  const size_t suffix = setting.substr(0, kNameSearchLength).find("name");
  if (suffix == std::string_view::npos || suffix <= kWwnTextLength) return kNoAdapter;
  const std::string extracted(setting.substr(suffix - kWwnTextLength - 1, kWwnTextLength));
  CoreTrace("String WWN extracted: %s\n", extracted.c_str());
  CoreTrace("String WWN converted: %s\n", strtoupper(extracted).c_str());
  // Not a walk: the port whose name the setting holds.
  for (const DeviceRecord& port : GetDeviceList()) {
    if (SameWord(ColonHex((port.*name)()), extracted)) return static_cast<int>(port.instance);
  }
  return kNoAdapter;
}

void TraceFirstLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (!line.starts_with('#')) return CoreTrace("Using line: %s\n", line.c_str());
    CoreTrace("Skipping line: %s\n", line.c_str());
  }
}

// Only the first line of the key is changed.
std::string WithSetting(const std::vector<std::string>& lines, const Setting& wanted) {
  const std::string new_line = wanted.value.empty() ? "" : wanted.Line();
  std::string content;
  bool applied = false;
  for (const std::string& line : lines) {
    const Setting old = SplitSetting(line);
    if (line.starts_with('#') || old.value.empty()) continue;
    if (applied || old.key != wanted.key) {
      content += old.Line();
      continue;
    }
    CoreTrace("String being written: %s", new_line.c_str());
    content += new_line;
    applied = true;
  }
  return applied ? content : content + new_line;
}

}  // namespace

int CoreGetStringValueFromPropertiesFile(std::string_view key, std::string& value) {
  const auto lines = ReadAgentFile(__func__);
  if (!lines) return kCoreFailure;
  for (const std::string& line : *lines) {
    const Setting found = SplitSetting(Cut(line, kMaxLineLength));
    if (found.key != key) continue;
    if (!found.value.empty()) value = found.value;
    break;
  }
  return 0;
}

int CoreSetStringIntoPropertiesFile(const std::string& setting, std::string_view notify_text) {
  const bool names_port = Contains(setting, "wwpn");
  const int instance = names_port ? GetAdapterNumberFromWWPNString(setting)
                                  : GetAdapterNumberFromWWNNString(setting);
  if (instance == kNoAdapter) CoreTrace("Unable to locate adapter, other Non-Alias command...");
  CoreTrace("The adapter number is: %d\n", instance);

  const Setting wanted = SplitSetting(setting);
  if (wanted.key.empty() || setting.starts_with('=')) return kCoreFailure;
  // Another process's change between the read and the write would be lost.
  const StoreLock lock(StoreWriter::kHostSetting, CoreGetConfigFileName().c_str());
  const auto lines = lock.held() ? ReadAgentFile(__func__) : std::nullopt;
  if (!lines) return kCoreFailure;
  TraceFirstLines(*lines);

  const auto name = TrustedFileName(Place::kAgentSettings, CoreGetConfigFileName());
  const FileError error =
      name ? ReplaceFoundFile(*name, WithSetting(*lines, wanted), NewFileMode::kPrivate)
           : FileError::kOpen;
  if (error == FileError::kOpen) {
    CoreLogMessage(kLogError,
                   "CoreSetStringIntoPropertiesFile: Unable to open agent.properties file for "
                   "writing, returning...");
  } else if (error != FileError::kNone) {
    CoreLogMessage(
        kLogError,
        "CoreSetStringIntoPropertiesFile: Unable to write line (%s) in agent.properties file...",
        setting.c_str());
  }
  if (error != FileError::kNone) return kCoreFailure;
  CoreGenerateHostNotificationAlarm(
      instance, names_port ? AlarmReason::kPortSetting : AlarmReason::kNodeSetting, notify_text);
  return 0;
}

int GetAdapterNumberFromWWPNString(std::string_view setting) {
  return FindAdapter(setting, &DeviceRecord::wwpn);
}

int GetAdapterNumberFromWWNNString(std::string_view setting) {
  return FindAdapter(setting, &DeviceRecord::wwnn);
}

}  // namespace kavu
