#include "failover/options_line.h"

#include <cstdio>
#include <set>

#include "failover/failover_api.h"
#include "failover/file_changes.h"
#include "failover/items.h"
#include "failover/store_files.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/text.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr size_t kMaxLineLength = 65'535;

// The options files said to be damaged: a command reads its file many times, and one word is
// enough.
struct ToldOptionsFiles {
  std::set<std::string> paths;
};
ToldOptionsFiles told_options_files;

void TellDamaged(const std::string& path) {
  if (!told_options_files.paths.insert(path).second) return;
  std::fprintf(stderr, "Error: %s is no regular text file of a usual size, and is not read.\n",
               path.c_str());
}

constexpr char kConfigRequired[] = " ConfigRequired=1";
constexpr char kUseOptionText[] = " cv2xuseextopts=1";

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t length = std::min(text.find('\n'), text.size() - 1) + 1;
    lines.emplace_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

void AppendLine(OptionsFile& file, std::string_view line) {
  if (!file.lines.empty() && !file.lines.back().ends_with('\n')) file.lines.back() += '\n';
  file.lines.emplace_back(line);
}

int SetLine(OptionsSearch search, std::string_view module, std::string_view line) {
  OptionsFile file;
  if (ReadOptionsFile(search, file) != zdm::kOk) return kFoStoreError;
  const auto lines = ModuleLines(file, module);
  for (const std::string* old_line : lines) {
    if (search == OptionsSearch::kOldStore && HoldsNumericStore(*old_line)) return kFoStoreError;
  }
  if (lines.empty()) {
    AppendLine(file, line);
  } else {
    *lines.front() = line;
  }
  return WriteOptionsFile(file);
}

// Adds the parameters that the option text needs. True when that removed an old store.
bool MarkLine(std::string& line, std::string_view module, bool is_modprobe) {
  if (!Contains(line, "ConfigRequired=")) {
    line.insert(line.size() - ModuleParameters(line, module)->size(), kConfigRequired);
  }
  if (is_modprobe || Contains(line, "cv2xuseextopts=")) return false;
  const size_t old_store = line.find(kOldStoreParameter);
  const bool has_old_store = old_store != line.npos;
  line.resize(has_old_store ? std::max<size_t>(old_store, 1) - 1 : WithoutNewline(line).size());
  line.append(kUseOptionText).append("\n");
  return has_old_store;
}

}  // namespace

std::optional<std::string_view> ModuleParameters(std::string_view line, std::string_view module) {
  if (LTrim(line).starts_with('#')) return std::nullopt;
  const std::string head = "options " + std::string(module);
  auto rest = ItemPartAfter(line, head);
  // A module whose name only begins alike is another module.
  while (rest && !rest->empty() && !IsSpace(rest->front())) rest = ItemPartAfter(*rest, head);
  return rest;
}

bool HoldsNumericStore(std::string_view line) {
  const std::string_view store = ItemPartAfter(line, kOldStoreParameter).value_or("");
  return !store.empty() && IsDigit(store.front());
}

std::string_view WithoutNewline(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  return line;
}

int ReadOptionsFile(OptionsSearch search, OptionsFile& file) {
  if (!IsStoreTrusted()) return kFoStoreError;
  for (const auto& [path, is_modprobe] : kOptionsFiles) {
    if (is_modprobe && search == OptionsSearch::kOldStore) continue;
    // A link, folder, pipe or device in a file's place is not passed over for the next file.
    if (RefusedAsWritten(path)) return kFoStoreError;
    const FileContent content = ReadTextWithin(path, kMaxOptionsFileSize);
    if (content.error == FileError::kOpen) continue;
    if (!content) {
      TellDamaged(path);
      return kFoStoreError;
    }
    file = OptionsFile{path, is_modprobe, SplitLines(content.bytes.view().Chars())};
    return zdm::kOk;
  }
  return kFoNotFound;
}

std::vector<std::string*> ModuleLines(OptionsFile& file, std::string_view module) {
  std::vector<std::string*> lines;
  for (std::string& line : file.lines) {
    if (ModuleParameters(line, module)) lines.push_back(&line);
  }
  return lines;
}

int WriteOptionsFile(const OptionsFile& file, std::string_view backup_suffix) {
  std::string text;
  for (const std::string& line : file.lines) {
    if (line.size() > kMaxLineLength) return kFoStoreError;
    text += line;
  }
  FileChanges changes;
  if (ReplaceStoreFile(file.path, ByteView::OfText(text), changes, {backup_suffix}))
    return zdm::kOk;
  cvapi_restore_config_file(changes);
  return kFoStoreError;
}

int cvapi_get_drv_param_optline(std::string_view module, std::optional<std::string>& line) {
  line.reset();
  OptionsFile file;
  const int status = ReadOptionsFile(OptionsSearch::kCurrent, file);
  if (status == kFoStoreError) return status;
  if (const auto lines = ModuleLines(file, module); !lines.empty()) line = *lines.front();
  return zdm::kOk;
}

int cvapi_set_drv_param_optline(std::string_view module, std::string_view line) {
  return SetLine(OptionsSearch::kCurrent, module, line);
}

int cvapi_get_optline_from_old_file(std::string_view module, std::string& line) {
  OptionsFile file;
  if (ReadOptionsFile(OptionsSearch::kOldStore, file) != zdm::kOk) return kFoStoreError;
  if (const auto lines = ModuleLines(file, module); !lines.empty()) line = *lines.front();
  return zdm::kOk;
}

int cvapi_set_optline_to_old_file(std::string_view module, std::string_view line) {
  return SetLine(OptionsSearch::kOldStore, module, line);
}

int cvapi_read_old_conf_file(std::string_view module, bool& present) {
  std::string line;
  const int status = cvapi_get_optline_from_old_file(module, line);
  present = Contains(line, kOldStoreParameter);
  return status;
}

int cvapi_update_old_conf_file(const std::string& module) {
  OptionsFile file;
  if (const int status = ReadOptionsFile(OptionsSearch::kCurrent, file)) return status;
  const std::vector<std::string> before = file.lines;
  if (ModuleLines(file, module).empty()) {
    AppendLine(file, "\n");
    AppendLine(file, Format("options %s\n", module.c_str()));
  }
  bool removed_old_store = false;
  for (std::string* line : ModuleLines(file, module)) {
    removed_old_store |= MarkLine(*line, module, file.is_modprobe);
  }
  if (file.lines == before) return zdm::kOk;
  return WriteOptionsFile(file, removed_old_store ? kOldStoreBackup : "");
}

}  // namespace kavu
