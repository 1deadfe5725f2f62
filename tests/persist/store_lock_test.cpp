// The lock of the store is the store's own, and an update waits for another process's a while.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "cli/command_line.h"
#include "fixture.h"

namespace kavu::test {
namespace {

namespace fs = std::filesystem;

// These paths are absolute, and the tests remove, replace and relink what stands there, so they
// rely on the fixture for the `/etc` they work in.
constexpr char kLock[] = "/etc/.kavu.store.lock";
constexpr char kChange[] = "-p 0 bind all";
constexpr uid_t kOtherUser = 1000;
constexpr double kLockWaitSeconds = 30;
constexpr double kLockPollSeconds = 0.1;

// Builds the complete message rather than a part of it, so a case can count its copies and so
// catch an error printed twice.
std::string NotUsed(const std::string& reason) {
  return "Error: /etc/.kavu.store.lock is not used: " + reason +
         ". The persistent storage of the driver is not changed until it is removed.\n";
}

// Whoever may open the lock may hold it, so only a regular file of this user that nobody else may
// open is taken; what stands there is left alone.
TEST(StoreLock, OnlyAPrivateFileOfThisUserIsTheLock) {
  UseDisks();
  Do("-p 0" + Binding(3, 7));
  const std::string store = Store();
  const struct {
    const char* what;
    std::function<void()> plant;
    std::string reason;  // empty when the update is made
  } kCases[] = {
      {"a lock that others may read", [] { chmod(kLock, 0644); }, "its mode is 0644, not 0600"},
      {"a lock that others may open", [] { chmod(kLock, 0606); }, "its mode is 0606, not 0600"},
      {"a link to a lock",
       [] {
         // The good lock lives on behind the link, so the link itself is all that can be refused.
         fs::rename(kLock, "/etc/lock");
         fs::create_symlink("/etc/lock", kLock);
       },
       "it is a symbolic link"},
      {"a folder",
       [] {
         fs::remove(kLock);
         fs::create_directory(kLock);
       },
       "it is not a regular file"},
      {"a pipe",
       [] {
         fs::remove(kLock);
         // The pipe gets mode 0600, which leaves its type as the one reason to refuse it.
         mkfifo(kLock, 0600);
       },
       "it is not a regular file"},
      {"another user's lock",
       [] {
         // Giving a file away takes privilege. Where chown fails, mode 0640 makes the lock unfit
         // in another way, and the reason is chosen below from what really happened.
         if (chown(kLock, kOtherUser, kOtherUser) != 0) chmod(kLock, 0640);
       },
       ""},
      {"a lock that the umask narrowed", [] { chmod(kLock, 0400); }, ""},
      {"no lock", [] {}, ""},
  };
  // Each case is copied, as `reason` may be filled in below while the table is const.
  for (auto [what, plant, reason] : kCases) {
    SCOPED_TRACE(what);
    // For a link this removes the link and not its target, hence the second removal.
    fs::remove_all(kLock);
    fs::remove_all("/etc/lock");
    // The unbind and the bind bring the store back to its first content and leave a good lock,
    // which chmod and rename in the plants need.
    Do("-p 0 unbind all");
    Do("-p 0" + Binding(3, 7));
    ASSERT_EQ(Store(), store);
    if (std::string(what) != "no lock") plant();
    if (std::string(what) == "another user's lock") {
      struct stat status = {};
      lstat(kLock, &status);
      reason =
          status.st_uid == kOtherUser ? "it belongs to another user" : "its mode is 0640, not 0600";
    }
    const Outcome change = RunHost(kChange);
    if (reason.empty()) {
      EXPECT_EQ(change.result, 0) << change;
      EXPECT_NE(Store(), store);
      continue;
    }
    EXPECT_NE(change.result, 0) << change;
    EXPECT_EQ(Occurrences(change.err, NotUsed(reason)), 1u) << change;
    EXPECT_FALSE(change.Says("have been saved")) << change;
    EXPECT_EQ(Store(), store);
  }
}

double Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Another process's update is waited for, on the fast clock, before the change gives up.
TEST(StoreLock, AnUpdateWaitsForAnotherBeforeItGivesUp) {
  UseDisks();
  Do("-p 0" + Binding(3, 7));
  const std::string store = Store();
  // Without O_CREAT this succeeds only because the binding above left the lock behind.
  const int held = open(kLock, O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // An flock belongs to the open file, not to the process, so this one also blocks a command run
  // in the same process that opens the lock anew.
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  const double start = Now();
  const Outcome change = ProcessLine(kChange);
  const double waited = Now() - start;
  EXPECT_NE(change.result, 0) << change;
  EXPECT_THAT(change.err, testing::HasSubstr("Error: Another process is changing the persistent "
                                             "storage of the driver, which is not changed now.\n"));
  EXPECT_GE(waited, kLockWaitSeconds);
  // The slack is two polls and a second: 30 + 0.2 + 1 gives at most 31.2 seconds.
  EXPECT_LT(waited, kLockWaitSeconds + 2 * kLockPollSeconds + 1);
  EXPECT_EQ(Store(), store);
  close(held);
  // The same line now succeeds, so the held lock alone had stopped it.
  EXPECT_EQ(ProcessLine(kChange).result, 0);
  EXPECT_NE(Store(), store);
}

}  // namespace
}  // namespace kavu::test
