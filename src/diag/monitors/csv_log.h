// The monitors' CSV logs: their names, and writing to them.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "diag/settings_table.h"
#include "frame/files.h"

namespace kavu {

struct DeviceRecord;

// Whether a value of LogToFile asks for a log.
bool NamesLog(std::string_view value);
// The first word of LogToFile, which may be empty; nothing when no log is wanted.
std::optional<std::string> LogWord(const SettingsTable& settings);

// <stem>_<time>.csv, where the stem is `word` without its extension; nothing when the last part of
// `word` has no dot, so no extension can be cut.
std::optional<std::string> TimedLogName(std::string_view word);
// <stem>_<model>_<serial>_port_<number>_<time>.csv; nothing as above.
std::optional<std::string> PortLogName(std::string_view word, const DeviceRecord& port,
                                       const std::string& time);
// What a monitor says when `word` gives no log file name.
std::string NoLogNameText(std::string_view word);
// <port_log>_<model>_<serial>_targets_<time>.csv.
std::string TargetLogName(const std::string& port_log, const DeviceRecord& port,
                          const std::string& time);
// `word` if its extension is csv; else with "csv" added when it has a dot, and ".csv" when not.
std::string WithCsvSuffix(const std::string& word);

// Each opens the file, appends and closes it again. False, after a message, when that fails.
bool AppendToLog(const std::string& path, std::string_view text);
// The lines that name the host and the port, then the column names.
bool StartPortLog(const std::string& path, const DeviceRecord& port, const char* columns);

// The log of a monitor that writes no rows: it is replaced, and only names the host and the port.
class IdentityLog {
 public:
  // Does nothing unless LogToFile names a log.
  IdentityLog(const SettingsTable& settings, const DeviceRecord& port);
  // `result`, or after a message kLogFileNotClosed.
  int Close(int result);

 private:
  std::string path_;
  File file_;
};

}  // namespace kavu
