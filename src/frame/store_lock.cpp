#include "frame/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "frame/clock.h"
#include "frame/files.h"
#include "frame/format.h"
#include "frame/log.h"

namespace kavu {
namespace {

constexpr mode_t kPrivateFileMode = S_IRUSR | S_IWUSR;
// How long a writer waits for another process's hold to end, and how often it looks.
constexpr unsigned kLockWaitMilliseconds = 30'000;
constexpr unsigned kLockPollMilliseconds = 100;

// This process's hold: a lock of a file belongs to the open file, so a second one would wait for
// the first. The thread that holds it may take it again.
struct Hold {
  std::recursive_mutex mutex;
  std::atomic<int> depth = 0;
  int descriptor = -1;  // locked while depth > 0
};
Hold hold;

// "the persistent storage of the driver" begins a sentence as "The persistent storage...".
std::string Sentence(const char* what) {
  std::string sentence = what;
  if (!sentence.empty()) sentence[0] = static_cast<char>(std::toupper(sentence[0]));
  return sentence;
}

// The lock file is the store's own like its undo file, for whoever may open it may hold it, and
// every writer would wait for him and give up. -1 after saying why it is refused.
int OpenLockFile(const char* what) {
  struct stat status;
  std::optional<std::string> refusal;
  if (lstat(kStoreLockPath, &status) == 0) refusal = NotAPrivateFile(status);
  int descriptor = -1;
  if (!refusal) {
    // Opened by the one file writer, which follows no link and takes only a regular file. The lock
    // lives as long as the hold, past this stream.
    const File file = OpenFileForWriting(kStoreLockPath, "a", NewFileMode::kPrivate);
    descriptor = file ? fcntl(fileno(file.get()), F_DUPFD_CLOEXEC, 0) : -1;
    if (descriptor < 0) {
      TellNotWritten(kStoreLockPath, errno);
      return -1;
    }
    refusal = fstat(descriptor, &status) == 0 ? NotPrivate(status) : "it cannot be looked at";
  }
  if (!refusal) return descriptor;
  if (descriptor >= 0) close(descriptor);
  std::fprintf(stderr, "Error: %s is not used: %s. %s is not changed until it is removed.\n",
               kStoreLockPath, refusal->c_str(), Sentence(what).c_str());
  return -1;
}

}  // namespace

std::optional<std::string> NotPrivate(const struct stat& status) {
  if (!S_ISREG(status.st_mode)) return "it is not a regular file";
  if (status.st_uid != geteuid()) return "it belongs to another user";
  if ((status.st_mode & ALLPERMS & ~kPrivateFileMode) != 0) {
    return Format("its mode is %04o, not 0600", static_cast<unsigned>(status.st_mode & ALLPERMS));
  }
  return std::nullopt;
}

std::optional<std::string> NotAPrivateFile(const struct stat& status) {
  if (S_ISLNK(status.st_mode)) return "it is a symbolic link";
  if (!S_ISREG(status.st_mode)) return "it is not a regular file";
  return std::nullopt;
}

bool StoreLockHeld() { return hold.depth > 0; }

StoreLock::StoreLock(StoreWriter writer, const char* what, Wait wait) {
  if (wait == Wait::kAWhile) {
    hold.mutex.lock();
  } else if (!hold.mutex.try_lock()) {
    busy_ = true;  // another thread of this process, which is alive, holds it
    return;
  }
  if (hold.depth > 0) {
    ++hold.depth;
    held_ = true;
    return;
  }
  const int descriptor = OpenLockFile(what);
  for (unsigned waited = 0; descriptor >= 0; waited += kLockPollMilliseconds) {
    if (flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
      Trace("StoreLock: held for the %s",
            std::ranges::find(kStoreWriters, writer, &StoreWriterRow::writer)->name);
      hold.depth = 1;
      hold.descriptor = descriptor;
      held_ = true;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      TellNotWritten(kStoreLockPath, errno);
      break;
    }
    if (wait == Wait::kNot || waited >= kLockWaitMilliseconds) {
      busy_ = true;
      if (wait != Wait::kNot) {
        std::fprintf(stderr, "Error: Another process is changing %s, which is not changed now.\n",
                     what);
      }
      break;
    }
    msleep(kLockPollMilliseconds);
  }
  if (descriptor >= 0) close(descriptor);
  hold.mutex.unlock();
}

StoreLock::~StoreLock() {
  if (!held_) return;
  if (--hold.depth == 0) {
    close(hold.descriptor);  // which unlocks it
    hold.descriptor = -1;
  }
  hold.mutex.unlock();
}

}  // namespace kavu
