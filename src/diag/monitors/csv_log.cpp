#include "diag/monitors/csv_log.h"

#include <algorithm>

#include "diag/monitors/monitor_status.h"
#include "diag/monitors/settings.h"
#include "frame/clock.h"
#include "frame/console.h"
#include "frame/file_name_text.h"
#include "frame/format.h"
#include "frame/paths.h"
#include "inventory/records.h"
#include "report/adapter_header.h"
#include "report/lines.h"

namespace kavu {
namespace {

constexpr char kCsv[] = "csv";

// A monitor goes on after these, so in XML mode they stand as text inside its document.
void Say(const std::string& message) {
  vumoPrint("%s", output.bXmlOutPut ? xml::Escape(message).c_str() : message.c_str());
}

void SayNotOpened(const std::string& path) {
  Say(Format("Unable to open log file (%s)!", path.c_str()));
}

bool CloseLog(File file, const std::string& path) {
  if (CloseFile(std::move(file))) return true;
  Say(Format("The log file (%s) was not successfully closed!", path.c_str()));
  return false;
}

bool Append(const std::string& path, const DeviceRecord* introduced, std::string_view text) {
  File file = OpenFile(path, "a");
  if (!file) {
    SayNotOpened(path);
    return false;
  }
  if (introduced) DisplayAdapterHostInfo(*introduced, file.get());
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), file.get());
  return CloseLog(std::move(file), path);
}

// `path` without its extension; nothing when it has none to cut. A dot in a directory's name starts
// no extension.
std::optional<std::string> StemOf(std::string_view path) {
  const size_t last = path.find_last_of("./");
  if (last == path.npos || path[last] != '.') return std::nullopt;
  return std::string(path.substr(0, last));
}

std::string AdapterPart(const DeviceRecord& port) {
  return AsFileNameText(port.printable_model() + "_" + PrintableDeviceText(SerialNumberOf(port)));
}

std::string Finished(const std::string& start, const std::string& time) {
  return Cut(Format("%s_%s.%s", start.c_str(), time.c_str(), kCsv), kMaxPathLength);
}

}  // namespace

bool NamesLog(std::string_view value) { return !SameWord(value, kNotAvailable); }

std::optional<std::string> LogWord(const SettingsTable& settings) {
  const std::vector<std::string> words = Split(settings.Text(kLogToFile).value_or(""), " \t");
  const std::string word = words.empty() ? "" : words.front();
  if (!NamesLog(word)) return std::nullopt;
  return word;
}

std::optional<std::string> TimedLogName(std::string_view word) {
  const std::optional<std::string> stem = StemOf(word);
  if (!stem) return std::nullopt;
  return Finished(*stem, CoreGetTimestamp(Timestamp::kDigits));
}

std::optional<std::string> PortLogName(std::string_view word, const DeviceRecord& port,
                                       const std::string& time) {
  const std::optional<std::string> stem = StemOf(word);
  if (!stem) return std::nullopt;
  return Finished(
      Format("%s_%s_port_%d", stem->c_str(), AdapterPart(port).c_str(), GetPortIndex(port)), time);
}

std::string NoLogNameText(std::string_view word) {
  return Format("Log file name (%.*s) has no extension, no log file was written!",
                static_cast<int>(word.size()), word.data());
}

std::string TargetLogName(const std::string& port_log, const DeviceRecord& port,
                          const std::string& time) {
  return Finished(port_log + "_" + AdapterPart(port) + "_targets", time);
}

std::string WithCsvSuffix(const std::string& word) {
  if (HasExtension(word, kCsv)) return word;
  return word + (Contains(word, ".") ? "" : ".") + kCsv;
}

bool AppendToLog(const std::string& path, std::string_view text) {
  return Append(path, nullptr, text);
}

bool StartPortLog(const std::string& path, const DeviceRecord& port, const char* columns) {
  return Append(path, &port, Format("%s\n", columns));
}

IdentityLog::IdentityLog(const SettingsTable& settings, const DeviceRecord& port) {
  const std::optional<std::string> word = LogWord(settings);
  if (!word) return;
  path_ = WithCsvSuffix(*word);
  file_ = OpenFile(path_, "w");
  if (file_) {
    DisplayAdapterHostInfo(port, file_.get());
  } else {
    SayNotOpened(path_);
  }
}

int IdentityLog::Close(int result) {
  return !file_ || CloseLog(std::move(file_), path_) ? result : kLogFileNotClosed;
}

}  // namespace kavu
