#include "failover/store_files.h"

#include <algorithm>

#include "failover/config_module.h"
#include "failover/option_file.h"
#include "failover/options_line.h"
#include "frame/os.h"
#include "frame/trusted_file.h"

namespace kavu {

std::vector<StoreFile> StoreFiles() {
  std::vector<StoreFile> files;
  const std::string release = ReadHostFacts().os_version;
  for (const char* module : kSupportedModules) {
    const std::string option_file = OptionFilePath(module);
    files.push_back({option_file, kMaxOptionText});
    files.push_back({option_file + std::string(kOptionFileBackup), kMaxOptionText});
    if (release.empty()) continue;  // without it no module is read or written
    for (std::string& path : ConfigModulePaths(module, release)) {
      files.push_back({std::move(path), kMaxConfigModuleSize, true});
    }
  }
  for (const auto& [path, is_modprobe] : kOptionsFiles) {
    files.push_back({path, kMaxOptionsFileSize});
    files.push_back({path + std::string(kOldStoreBackup), kMaxOptionsFileSize});
  }
  return files;
}

bool IsStoreTrusted() {
  return std::ranges::all_of(StoreFiles(), [](const StoreFile& file) {
    return TrustedFileName(Place::kDriverFile, file.path).has_value();
  });
}
std::optional<size_t> StoreFileLimit(std::string_view path) {
  const std::vector<StoreFile> files = StoreFiles();
  const auto file = std::find_if(files.begin(), files.end(),
                                 [&](const StoreFile& each) { return each.path == path; });
  if (file == files.end()) return std::nullopt;
  return file->limit;
}

}  // namespace kavu
