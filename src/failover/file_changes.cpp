#include "failover/file_changes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "frame/files.h"

namespace kavu {
namespace {

// Nothing when the file is there and cannot be read, since it could not be put back.
std::optional<FormerFile> Remember(const std::string& path) {
  struct stat status;
  if (stat(path.c_str(), &status) != 0) {
    if (errno != ENOENT) return std::nullopt;
    return FormerFile{.path = path};
  }
  if (!S_ISREG(status.st_mode)) return std::nullopt;
  FileContent content = ReadWholeFile(path);
  if (!content) return std::nullopt;
  return FormerFile{path, std::move(content.bytes), status.st_mode & ALLPERMS};
}

bool Write(const std::string& path, ByteView content, std::optional<mode_t> mode) {
  if (ReplaceFile(path, content) != FileError::kNone) return false;
  // A link that took the name meanwhile is not followed.
  if (mode) fchmodat(AT_FDCWD, path.c_str(), *mode, AT_SYMLINK_NOFOLLOW);
  return true;
}

}  // namespace

bool ReplaceStoreFile(const std::string& path, ByteView content, FileChanges& changes,
                      const StoreFileOptions& options) {
  auto former = Remember(path);
  if (!former) return false;
  if (former->content && !options.backup_suffix.empty() &&
      !ReplaceStoreFile(path + std::string(options.backup_suffix), *former->content, changes,
                        {.mode = former->mode})) {
    return false;
  }
  if (!Write(path, content, options.mode)) return false;
  changes.push_back(std::move(*former));
  return true;
}

void cvapi_restore_config_file(FileChanges& changes) {
  for (; !changes.empty(); changes.pop_back()) {
    const FormerFile& former = changes.back();
    if (!former.content) {
      unlink(former.path.c_str());
    } else if (!Write(former.path, *former.content, former.mode)) {
      return;  // the backup, which comes next, may be the only copy left
    }
  }
}

}  // namespace kavu
