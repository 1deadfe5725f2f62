// A save touches several files, and must be able to put them all back.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/buffer.h"

namespace kavu {

// A file as it was before it was replaced.
struct FormerFile {
  std::string path;
  std::optional<Buffer> content;  // nothing when there was no file
  mode_t mode = 0;
};
using FileChanges = std::vector<FormerFile>;

struct StoreFileOptions {
  std::string_view backup_suffix;  // when given, a former file is kept under its name plus this
  std::optional<mode_t> mode;      // in place of the former file's
};

// Replaces a file whole and notes it in `changes`. After a failure, restore those.
[[nodiscard]] bool ReplaceStoreFile(const std::string& path, ByteView content, FileChanges& changes,
                                    const StoreFileOptions& options = {});

// Brings back the state before the changes, backups included.
void cvapi_restore_config_file(FileChanges& changes);

}  // namespace kavu
