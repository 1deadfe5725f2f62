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

// Replaces a file of the store whole and notes it in `changes`. After a failure, restore those.
// Only a file of the store is replaced, and only where nothing or a regular file stands; a
// refusal is said as a writer says it. Outside an update, the write is an update of its own.
[[nodiscard]] bool ReplaceStoreFile(const std::string& path, ByteView content, FileChanges& changes,
                                    const StoreFileOptions& options = {});

// Brings back the state before the changes, backups included. A file that was missing is removed
// again only where a regular file stands. False when a file could not be put back.
bool cvapi_restore_config_file(FileChanges& changes);

// One update of the store that takes several writes: each store file that is replaced while it is
// open is noted, in memory and in an undo file, before its first replacement, and unless the update
// is kept they are all put back when it closes, so that a failure after the first write leaves the
// store as it was. An update opened inside another one joins it, and the outer one decides. The
// outermost one holds a lock for its whole length: another process's update waits for it, and
// gives up with a message after a while. The lock file too must be a regular file of this user of
// mode 0600, or no update is made. A process that ends while one is open leaves the undo file, and
// the next update or start-up puts the old store back first; a signal does that before the process
// ends. An undo file that is not a regular file of this user of mode 0600, is larger than the store
// as it stands could make, is damaged or names another file than the store's, is applied never,
// and is named with the reason on standard error at start-up and at each update, which then fails.
// Puts back the store that an update left unfinished when its process ended, or this process's
// own open one. Leaves it alone while its process lives. False when that cannot be done.
bool UndoUnfinishedStoreUpdate();

class StoreUpdateScope {
 public:
  StoreUpdateScope();
  StoreUpdateScope(const StoreUpdateScope&) = delete;
  StoreUpdateScope& operator=(const StoreUpdateScope&) = delete;
  ~StoreUpdateScope();

  // The writes stand.
  void Keep() { kept_ = true; }

 private:
  bool kept_ = false;
};

}  // namespace kavu
