// The store's lock. Every writer of a file that several commands change (the driver's option
// store, agent.properties and its copy in the installation) holds it over its read, change and
// write, so that two processes never write over each other's change.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

namespace kavu {

// Made once and never removed, so that every process locks the same file.
inline constexpr char kStoreLockPath[] = "/etc/.kavu.store.lock";

// Why a file is not one of the store's own: a regular file of this user that nobody else may use
// (mode 0600, or narrower, as the umask made it).
std::optional<std::string> NotPrivate(const struct stat& status);
// The same for what a name leads to, looked at before it is opened, for opening a device already
// does something.
std::optional<std::string> NotAPrivateFile(const struct stat& status);

// Holds the lock while it lives. Another process's hold is waited for up to 30 seconds, or only
// tried; a second hold in this process joins the first, and another thread of it waits for that.
// The lock file too must be a regular file of this user of mode 0600, or the lock is not taken;
// standard error then says why, whatever the message settings, and that `what` is not changed.
class StoreLock {
 public:
  enum class Wait { kAWhile, kNot };
  explicit StoreLock(const char* what, Wait wait = Wait::kAWhile);
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;
  ~StoreLock();

  bool held() const { return held_; }
  // Another process holds it: when it was waited for, standard error has said so.
  bool busy() const { return busy_; }

 private:
  bool held_ = false;
  bool busy_ = false;
};

}  // namespace kavu
