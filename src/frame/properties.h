// Files of key=value lines. They have no comments, and blanks and case count.
// The Pref* family reports through the core logger, the DREL* family through the trace.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "frame/files.h"

namespace kavu {

// An open property file. It closes itself.
struct PropertyFile {
  std::string path;
  File stream;

  explicit operator bool() const { return stream != nullptr; }
};

// Opens an existing file for reading and updating; warns when it cannot.
PropertyFile PrefOpenPreferenceFile(const std::string& path);
// Creates or empties the file; warns when it cannot.
PropertyFile PrefOpenPreferenceFileWriteMode(const std::string& path);
// 0, or -1 when closing fails.
int PrefClosePreferenceFile(PropertyFile& file);

// The value of `key`; nothing when it is missing or empty. A file that is not open stands for
// agent.properties in the working directory, here and in PrefSetProperty.
std::optional<std::string> PrefGetProperty(const PropertyFile& file, std::string_view key);
// Rewrites every line of `key`, or appends one. 0, or -1 with the file unchanged.
int PrefSetProperty(PropertyFile& file, std::string_view key, std::string_view value);

enum class PreferenceMode {
  kRead = 0,
  kUpdate = 1,
  kWrite = 2,
  kWriteRead = 3,
  kAppend = 4,
  kAppendRead = 5,
};
PropertyFile DRELOpenPreferenceFile(const std::string& path,
                                    PreferenceMode mode = PreferenceMode::kRead);
// Opens vospi.properties for reading; traces a warning when it cannot.
PropertyFile OpenSettingsFile();
// The value of `key`, which may be empty; nothing when the key is missing or the file is not open.
std::optional<std::string> DRELPrefGetProperty(const PropertyFile& file, std::string_view key);
// Sets `key`, creating the file when needed; without `replace` an existing key keeps its value.
// 0, or with the file unchanged: 1 it did not open, 2 read failure, 3 write failure.
int DRELPrefSetProperty(const std::string& path, std::string_view key, std::string_view value,
                        bool replace = true);
// Its two halves, for a writer that changes two files as one. The text that the file will hold, or
// the result; a missing file reads as empty, and nothing is created.
struct PreferenceChange {
  int result = 0;
  std::string text;
};
PreferenceChange ChangedPreferenceText(const std::string& path, std::string_view key,
                                       std::string_view value, bool replace = true);
// Replaces the file with the text, new files 0600: 0, 1 or 3.
int WritePreferenceText(const std::string& path, std::string_view text);

// Whether the rest of an open file ends in a line without a line feed.
bool CheckFile(std::FILE* file, const std::string& name);

// The text of a property file with `key` set. Nothing when the pair cannot be one line of it,
// or when the value holds a "=" or a line feed and so could not be read back whole.
std::optional<std::string> WithProperty(std::string_view content, std::string_view key,
                                        std::string_view value, bool replace = true);

// Keeps the settings of /etc/agent.properties.orig and adds the keys that are new in
// /etc/agent.properties. 0, or -1 with both files unchanged.
int MergePropertiesFiles(const std::string& path = "/etc/agent.properties");

}  // namespace kavu
