#include "failover/option_file.h"

#include "failover/config_module.h"
#include "failover/failover_api.h"
#include "failover/options_line.h"
#include "failover/store_files.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/log.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr StoreFileOptions kOptionFile = {.backup_suffix = kOptionFileBackup, .mode = 0644};

bool cvapi_save_line_to_file(const std::string& path, std::string_view text, FileChanges& changes) {
  if (text.size() > kMaxOptionText) {
    // The store is full: the driver reads no more than this, so nothing is written.
    CoreLogMessage(kLogError, "cvapi_save_line_to_file: %s would hold %zu bytes, more than %zu",
                   path.c_str(), text.size(), kMaxOptionText);
    return false;
  }
  return ReplaceStoreFile(path, ByteView::OfText(text), changes, kOptionFile);
}

}  // namespace

std::string OptionFilePath(const std::string& module) {
  return Format("/etc/%s.conf", module.c_str());
}

std::optional<std::string> cvapi_get_opt_from_file(const std::string& module) {
  if (!IsStoreTrusted()) return std::nullopt;
  const FileContent content = ReadWholeFile(OptionFilePath(module), kMaxOptionText);
  if (!content) return std::nullopt;
  return content.bytes.view().Text();
}

int cvfoapi_set_data(const std::string& module, std::string_view text, OptionsLine options_line) {
  const std::string path = OptionFilePath(module);
  // The option file, the configuration module and the options line change together.
  StoreUpdateScope update;
  FileChanges changes;
  // A system without an options file has no line to mark, which does not fail the save.
  if (cvapi_save_line_to_file(path, text, changes) && cvapi_set_opt_vals(module, path, changes) &&
      (options_line == OptionsLine::kLeave ||
       cvapi_update_old_conf_file(module) != kFoStoreError)) {
    update.Keep();
    return zdm::kOk;
  }
  cvapi_restore_config_file(changes);
  return kFoStoreError;
}

}  // namespace kavu
