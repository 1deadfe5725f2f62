#include "failover/file_changes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "failover/config_module.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/process.h"

namespace kavu {
namespace {

// The files replaced while store updates are open, in the order of their replacement.
struct StoreJournal {
  FileChanges changes;
  size_t open_updates = 0;
};
StoreJournal journal;

// A copy for the journal, taken before the file is replaced.
std::optional<FormerFile> Copy(const FormerFile& former) {
  FormerFile copy{.path = former.path, .mode = former.mode};
  if (former.content) {
    copy.content = Buffer::CopyOf(*former.content);
    if (!copy.content) return std::nullopt;
  }
  return copy;
}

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
  std::optional<FormerFile> noted;
  if (journal.open_updates > 0 && !(noted = Copy(*former))) return false;
  if (!Write(path, content, options.mode)) return false;
  changes.push_back(std::move(*former));
  if (noted) journal.changes.push_back(std::move(*noted));
  return true;
}

bool cvapi_restore_config_file(FileChanges& changes) {
  for (; !changes.empty(); changes.pop_back()) {
    const FormerFile& former = changes.back();
    if (!former.content) {
      unlink(former.path.c_str());
    } else if (!Write(former.path, *former.content, former.mode)) {
      return false;  // the backup, which comes next, may be the only copy left
    }
  }
  return true;
}

StoreUpdateScope::StoreUpdateScope() : start_(journal.changes.size()) { ++journal.open_updates; }

StoreUpdateScope::~StoreUpdateScope() {
  if (--journal.open_updates == 0 && kept_) journal.changes.clear();
  if (kept_) return;
  FileChanges written(std::make_move_iterator(journal.changes.begin() + start_),
                      std::make_move_iterator(journal.changes.end()));
  journal.changes.resize(start_);
  if (written.empty()) return;
  if (!cvapi_restore_config_file(written)) {
    CoreLogMessage(kLogError, "Unable to restore the persistent storage of the driver!");
  }
  // Without depmod no change was begun, and none is put back.
  if (IsProgramUsable(Program::kDepmod)) (void)RunDepmod();
}

}  // namespace kavu
