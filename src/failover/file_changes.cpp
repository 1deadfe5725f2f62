#include "failover/file_changes.h"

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

// The file gets `mode` before its content is in place, and keeps its owner.
bool Write(const std::string& path, ByteView content, std::optional<mode_t> mode) {
  if (!mode) return ReplaceFile(path, content) == FileError::kNone;
  struct stat model = {};
  if (lstat(path.c_str(), &model) != 0) {
    model.st_uid = geteuid();
    model.st_gid = getegid();
  }
  model.st_mode = *mode;
  return ReplaceFileLike(path, content, model) == FileError::kNone;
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
