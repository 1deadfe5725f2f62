#include "frame/properties.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "frame/log.h"
#include "frame/paths.h"
#include "frame/store_lock.h"
#include "frame/text.h"
#include "frame/trusted_file.h"

namespace kavu {
namespace {

// With its line feed.
constexpr size_t kMaxLineLength = 511;
// A property file holds some hundred settings; one that is far larger is damaged.
constexpr size_t kMaxPropertyFileSize = size_t{1} << 20;
constexpr char kLocalAgentFile[] = "agent.properties";

enum SetResult : int { kDone = 0, kNotOpened = 1, kReadFailed = 2, kWriteFailed = 3 };

// Takes the first line, with its line feed, off `content`.
std::string_view TakeLine(std::string_view& content) {
  const size_t end = std::min(content.find('\n'), content.size() - 1) + 1;
  const std::string_view line = content.substr(0, end);
  content.remove_prefix(end);
  return line;
}

std::string_view FirstField(std::string_view text) {
  return text.substr(0, text.find_first_of("=\n"));
}

std::string_view ValueOf(std::string_view line) {
  line = line.substr(0, kMaxLineLength);
  const size_t separator = line.find('=');
  return separator == line.npos ? "" : FirstField(line.substr(separator + 1));
}

void EndLastLine(std::string& content) {
  if (!content.empty() && !content.ends_with('\n')) content += '\n';
}

// The property files already named as unreadable: a command reads them many times.
struct ToldUnreadable {
  std::set<std::string> paths;
};
ToldUnreadable told_unreadable;

// Said once on standard error, which stays apart from a report or an XML document.
void TellUnreadable(const std::string& path) {
  if (!told_unreadable.paths.insert(path).second) return;
  std::fprintf(stderr, "Error: %s cannot be read; its settings keep their defaults.\n",
               path.c_str());
}

// The whole of a property file: nothing after a read error, for a file larger than a property file
// may be, or for one that holds a zero byte. Readers and writers take the same, so that no change
// writes over damage that a reader refuses.
std::optional<std::string> ReadPropertyText(std::FILE* file) {
  std::rewind(file);
  auto content = ReadRest(file, kMaxPropertyFileSize);
  if (content && content->find('\0') != std::string::npos) return std::nullopt;
  return content;
}

// A file that cannot be read is reported through `log`, and named.
std::optional<std::string> FindProperty(const PropertyFile& file, std::string_view key,
                                        void (*log)(LogType, const char*, ...)) {
  const auto content = ReadPropertyText(file.stream.get());
  if (!content) {
    log(kLogError, "PrefGetProperty: Failed to read preference file.");
    TellUnreadable(file.path);
    return std::nullopt;
  }
  for (std::string_view rest = *content; !rest.empty();) {
    const std::string_view line = TakeLine(rest);
    if (FirstField(line) == key) return std::string(ValueOf(line));
  }
  return std::nullopt;
}

PropertyFile Open(const std::string& path, const char* mode) {
  // Property files hold keys and passwords.
  const bool writes = mode[0] != 'r' || std::strchr(mode, '+') != nullptr;
  return {path,
          writes ? OpenFileForWriting(path, mode, NewFileMode::kPrivate) : OpenFile(path, mode)};
}

const char* OpenModeText(PreferenceMode mode) {
  switch (mode) {
    case PreferenceMode::kRead:
      return "r";
    case PreferenceMode::kWrite:
      return "w";
    case PreferenceMode::kWriteRead:
      return "w+";
    case PreferenceMode::kAppend:
      return "a";
    case PreferenceMode::kAppendRead:
      return "a+";
    default:
      return "r+";
  }
}

int Fail(const char* message) {
  CoreLogMessage(kLogError, "%s", message);
  return -1;
}

int SetAgentProperty(const std::string& path, std::string_view key, std::string_view value) {
  const FileContent content = ReadTextWithin(path, kMaxPropertyFileSize);
  if (!content) return Fail("Failed to read preference file!");
  const auto changed = WithProperty(content.bytes.view().Chars(), key, value);
  const FileError error =
      changed ? ReplaceFoundFile(path, *changed, NewFileMode::kPrivate) : FileError::kOpen;
  if (error == FileError::kOpen) return Fail("Failed to write to temp file!");
  if (error != FileError::kNone) return Fail("Failed to write to preference file!");
  return 0;
}

// The merge looks for a key anywhere in the old file, and without its last character.
bool IsNewSetting(std::string_view line, std::string_view previous) {
  if (line.starts_with('=')) return false;
  const size_t key_end = std::min(line.find('='), line.size());
  return previous.empty() || !Contains(previous, line.substr(0, key_end - 1));
}

int FailMerge(const std::string& path) {
  CoreLogMessage(kLogError, "Error opening %s, returning!", path.c_str());
  return -1;
}

}  // namespace

std::optional<std::string> WithProperty(std::string_view content, std::string_view key,
                                        std::string_view value, bool replace) {
  const std::string prefix = std::string(key) + "=";
  const std::string new_line = prefix + std::string(value) + "\n";
  // A value ends at the next "=", so one that holds it would be read back cut short.
  if (new_line.size() > kMaxLineLength || FirstField(key) != key || FirstField(value) != value) {
    return std::nullopt;
  }

  std::string changed;
  bool found = false;
  while (!content.empty()) {
    const std::string_view line = TakeLine(content);
    if (FirstField(line) != key) {
      changed += line;
      continue;
    }
    found = true;
    changed += replace ? new_line : prefix + std::string(ValueOf(line)) + "\n";
  }
  if (found) return changed;
  EndLastLine(changed);
  return changed + new_line;
}

PropertyFile PrefOpenPreferenceFile(const std::string& path) {
  PropertyFile file = Open(path, "r+");
  if (!file) {
    CoreLogMessage(kLogWarning, "PrefOpenPreferenceFile: Failed to open preference file (%s).",
                   path.c_str());
  }
  return file;
}

PropertyFile PrefOpenPreferenceFileWriteMode(const std::string& path) {
  PropertyFile file = Open(path, "w+");
  if (!file) {
    CoreLogMessage(kLogWarning,
                   "PrefOpenPreferenceFile: Failed to open preference file for writing (%s).",
                   path.c_str());
  }
  return file;
}

int PrefClosePreferenceFile(PropertyFile& file) {
  return !file || std::fclose(file.stream.release()) == 0 ? 0 : -1;
}

std::optional<std::string> PrefGetProperty(const PropertyFile& file, std::string_view key) {
  if (!file) {
    if (const PropertyFile local = Open(kLocalAgentFile, "r")) return PrefGetProperty(local, key);
    CoreLogMessage(kLogError, "PrefGetProperty: Failed to open preference file (%s).",
                   kLocalAgentFile);
    return std::nullopt;
  }
  auto value = FindProperty(file, key, CoreLogMessage);
  if (!value || value->empty()) return std::nullopt;
  return value;
}

int PrefSetProperty(PropertyFile& file, std::string_view key, std::string_view value) {
  if (!file) {
    if (PropertyFile local = Open(kLocalAgentFile, "r+")) return PrefSetProperty(local, key, value);
    CoreLogMessage(kLogError, "Failed to open preference file (%s)", kLocalAgentFile);
    return -1;
  }
  std::fflush(file.stream.get());
  // Another process's change between the read and the write would be lost.
  const StoreLock lock(StoreWriter::kOpenedPropertyFile, file.path.c_str());
  if (!lock.held() || SetAgentProperty(file.path, key, value) != 0) return -1;
  // The stream still leads to the file that has been replaced.
  if (File replaced = OpenFile(file.path, "r+")) file.stream = std::move(replaced);
  return 0;
}

PropertyFile DRELOpenPreferenceFile(const std::string& path, PreferenceMode mode) {
  PropertyFile file = Open(path, OpenModeText(mode));
  if (!file) Trace("Failed to open preference file (%s).", path.c_str());
  return file;
}

PropertyFile OpenSettingsFile() {
  PropertyFile file = DRELOpenPreferenceFile(DRELGetConfigFileName());
  if (!file) DRELLogMessage(kLogWarning, "Unable to open preference file (%s).", file.path.c_str());
  // A missing file just has its defaults; one that is there and does not open is damaged.
  if (!file && IsAnythingAt(file.path)) TellUnreadable(file.path);
  return file;
}

std::optional<std::string> DRELPrefGetProperty(const PropertyFile& file, std::string_view key) {
  if (!file) return std::nullopt;
  return FindProperty(file, key, DRELLogMessage);
}

PreferenceChange ChangedPreferenceText(const std::string& path, std::string_view key,
                                       std::string_view value, bool replace) {
  // Asked first, so that a refused line does not even read the file.
  if (!WithProperty("", key, value)) {
    Trace("DRELPrefSetProperty: Failed to write to temp file!");
    return {.result = kWriteFailed, .text = {}};
  }
  // The file is replaced, never written in place, so one with other names is only read, and a
  // missing one is only made whole by its replacement; whatever else stands there is refused.
  struct stat status = {};
  if (lstat(path.c_str(), &status) != 0 && errno == ENOENT) {
    Trace("DRELPrefSetProperty: Now open the pref file for writing - mode...");
    return {.result = kDone, .text = *WithProperty("", key, value, replace)};
  }
  const File file = S_ISREG(status.st_mode) ? OpenToRead(path).file : nullptr;
  if (!file) {
    const int error = errno;
    if (!RefusedAsWritten(path)) TellNotWritten(path, error);
    Trace("DRELPrefSetProperty: Unable to open preference file (%s)!", path.c_str());
    return {.result = kNotOpened, .text = {}};
  }
  CheckFile(file.get(), path);
  const auto content = ReadPropertyText(file.get());
  if (!content) {
    TellUnreadable(path);
    Trace("DRELPrefSetProperty: Failed to read preference file %s!", path.c_str());
  }
  Trace("DRELPrefSetProperty: Now open the pref file for writing - mode...");
  if (!content) return {.result = kReadFailed, .text = {}};
  return {.result = kDone, .text = *WithProperty(*content, key, value, replace)};
}

int WritePreferenceText(const std::string& path, std::string_view text) {
  switch (ReplaceFoundFile(path, text, NewFileMode::kPrivate)) {
    case FileError::kNone:
      return kDone;
    case FileError::kOpen:
      Trace("DRELPrefSetProperty: Unable to open preference file (%s).", path.c_str());
      return kNotOpened;
    default:
      Trace("DRELPrefSetProperty: Failed to write to preference file!");
      return kWriteFailed;
  }
}

int DRELPrefSetProperty(const std::string& path, std::string_view key, std::string_view value,
                        bool replace) {
  Trace("DRELPrefSetProperty: Open file %s with prefKey=%s and value=%s", path.c_str(),
        std::string(key).c_str(), std::string(value).c_str());
  // Another process's change between the read and the write would be lost.
  const StoreLock lock(StoreWriter::kPropertyFile, path.c_str());
  if (!lock.held()) return kNotOpened;
  PreferenceChange change = ChangedPreferenceText(path, key, value, replace);
  const int result =
      change.result == kDone ? WritePreferenceText(path, change.text) : change.result;
  Trace("DRELPrefSetProperty: returns %d", result);
  return result;
}

bool CheckFile(std::FILE* file, const std::string& name) {
  const std::string rest = ReadRest(file).value_or("");
  if (rest.empty() || rest.ends_with('\n')) return false;
  Trace("Missing newline at end of file %s\n", name.c_str());
  return true;
}

int MergePropertiesFiles(const std::string& given) {
  const StoreLock lock(StoreWriter::kMerge, given.c_str());
  const auto trusted = lock.held() ? TrustedFileName(Place::kAgentSettings, given) : std::nullopt;
  if (!trusted) return FailMerge(given);
  const std::string& path = *trusted;
  const std::string previous_path = path + ".orig";
  const std::string work_path = path + ".temp";
  const auto current = ReadTextFile(path);
  if (!current) return FailMerge(path);
  const auto previous_name = TrustedFileName(Place::kAgentSettings, previous_path);
  const auto previous = previous_name ? ReadTextFile(*previous_name) : std::nullopt;
  if (!previous) return FailMerge(previous_path);

  CoreTrace("Copying all entries from old properties file to temp file...");
  std::string merged = *previous;
  for (std::string_view rest = *current; !rest.empty();) {
    const std::string_view line = TakeLine(rest);
    if (!IsNewSetting(line, *previous)) continue;
    EndLastLine(merged);
    merged += line;
  }

  const FileError error =
      ReplaceFileThrough(work_path, path, ByteView::OfText(merged), NewFileMode::kPrivate);
  if (error == FileError::kOpen) return FailMerge(work_path);
  if (error != FileError::kNone) return Fail("Failed to write to preference file!");
  std::remove(previous_path.c_str());
  return 0;
}

}  // namespace kavu
