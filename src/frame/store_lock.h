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

// Every writer of those files, by what it changes. A writer holds the lock as its row, and the
// tests have a case for each row; the one writer of found files (ReplaceFoundFile and its fellows)
// writes nothing while the lock is not held, so a writer without a row writes nothing at all.
enum class StoreWriter {
  kAlias,             // an adapter's or a port's alias, in agent.properties and its copy
  kTargetLinkSpeeds,  // the link speeds of targets, in both copies
  kQoSStates,         // the QoS enable and lock states of virtual ports, in the installation's copy
  // A key through an opened property file: the core's keys in agent.properties (polling interval,
  // beacon states, link speed codes, password), and the settings of vospi.properties.
  kOpenedPropertyFile,
  kHostSetting,   // a setting line that the host writes into agent.properties
  kMerge,         // agent.properties.orig merged into agent.properties
  kPropertyFile,  // a key of a property file named by its path, vospi.properties among them
  kDriverStore,   // the driver's option store, with its undo file
};

struct StoreWriterRow {
  StoreWriter writer;
  const char* name;  // as a trace says it
};

inline constexpr StoreWriterRow kStoreWriters[] = {
    {.writer = StoreWriter::kAlias, .name = "alias"},
    {.writer = StoreWriter::kTargetLinkSpeeds, .name = "target link speeds"},
    {.writer = StoreWriter::kQoSStates, .name = "QoS states"},
    {.writer = StoreWriter::kOpenedPropertyFile, .name = "opened property file"},
    {.writer = StoreWriter::kHostSetting, .name = "host setting"},
    {.writer = StoreWriter::kMerge, .name = "merge"},
    {.writer = StoreWriter::kPropertyFile, .name = "property file"},
    {.writer = StoreWriter::kDriverStore, .name = "driver store"},
};

// Whether this process holds the lock now.
bool StoreLockHeld();

// Holds the lock while it lives. Another process's hold is waited for up to 30 seconds, or only
// tried; a second hold in this process joins the first, and another thread of it waits for that.
// The lock file too must be a regular file of this user of mode 0600, or the lock is not taken;
// standard error then says why, whatever the message settings, and that `what` is not changed.
class StoreLock {
 public:
  enum class Wait { kAWhile, kNot };
  StoreLock(StoreWriter writer, const char* what, Wait wait = Wait::kAWhile);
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
