// Root takes nothing from an installation directory that another user could change: not the
// folder, a folder above it, a link on the way, nor a file in it.
#include <gmock/gmock.h>
#include <kavu/kavu.h>
#include <sched.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "fixture.h"
#include "frame/settings.h"
#include "support/run.h"

namespace kavu {
namespace {

namespace fs = std::filesystem;

// An ordinary user's id, which the sandbox maps when the tests run as the real root.
constexpr uid_t kOtherUser = 1000;

class TrustedInstallation : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    fs::create_directories(folder_ + "/nvramdefs/x015c");
    test::WriteText(folder_ + "/adapters.properties", "");
    test::WriteText(folder_ + "/vospi.properties", "node.app.messages.trace.enable=0\n");
    test::WriteText(folder_ + "/nvramdefs/x015c/board.dat", "");
  }

  // Whether the box lets a file belong to another user; only the real root can map one.
  static bool CanGiveAway(const std::string& path) {
    return lchown(path.c_str(), kOtherUser, kOtherUser) == 0;
  }

  const std::string above_ = Path("above");
  const std::string folder_ = above_ + "/installed";
  const std::string elsewhere_ = Path("elsewhere");
};

constexpr char kOthersWrite[] = "may be written by others";
constexpr char kAnotherOwner[] = "belongs to another user";

std::string RefusalLine(const std::string& folder, const std::string& culprit,
                        const std::string& reason) {
  return "Error: The installation directory " + folder + " is not used: " + culprit + " " + reason +
         "!\n";
}

// The installation directory is refused with the line that names what is wrong and why, and
// nothing of it is read: the settings are the default directory's.
void ExpectRefused(const std::string& folder, const std::string& culprit,
                   const std::string& reason = kOthersWrite) {
  int status = 0;
  const Printed refused = Capture([&] { status = KAVU_SetApplicationPath(folder.c_str()); });
  EXPECT_EQ(status, 270);
  EXPECT_STREQ(KAVU_GetApplicationPath(), kDefaultInstallationDir);
  EXPECT_EQ(DRELGetConfigFileName(), std::string(kDefaultInstallationDir) + "/vospi.properties");
  EXPECT_EQ(refused.err, RefusalLine(folder, culprit, reason));
}

TEST_F(TrustedInstallation, NothingOnTheWayMayBeChangedByAnotherUser) {
  const std::string settings = folder_ + "/vospi.properties";
  const std::string list = folder_ + "/adapters.properties";
  const struct {
    const char* what;
    std::function<void()> plant;
    std::string culprit;  // empty when the folder is taken
    std::string reason = kOthersWrite;
  } kCases[] = {
      {"a folder above that anybody may write", [&] { chmod(above_.c_str(), 0777); }, above_},
      {"a folder above that its group may write", [&] { chmod(above_.c_str(), 0770); }, above_},
      {"a sticky folder above", [&] { chmod(above_.c_str(), 01777); }, ""},
      {"a list that anybody may write", [&] { chmod(list.c_str(), 0666); }, list},
      {"settings that the group may write", [&] { chmod(settings.c_str(), 0620); }, settings},
      {"a definition file that anybody may write",
       [&] { chmod((folder_ + "/nvramdefs/x015c/board.dat").c_str(), 0646); },
       folder_ + "/nvramdefs/x015c/board.dat"},
      {"a folder inside that anybody may write",
       [&] { chmod((folder_ + "/nvramdefs").c_str(), 01777); }, folder_ + "/nvramdefs"},
      {"settings that are a pipe",
       [&] {
         fs::remove(settings);
         mkfifo(settings.c_str(), 0600);
       },
       settings, "is not a regular file"},
      {"settings linked into a folder that anybody may write",
       [&] {
         fs::rename(settings, elsewhere_ + "/vospi.properties");
         chmod(elsewhere_.c_str(), 0777);
         fs::create_symlink(elsewhere_ + "/vospi.properties", settings);
       },
       elsewhere_},
      {"settings linked through a link in such a folder",
       [&] {
         fs::rename(settings, above_ + "/vospi.properties");
         fs::create_symlink(above_ + "/vospi.properties", elsewhere_ + "/hop");
         chmod(elsewhere_.c_str(), 0777);
         fs::create_symlink("../../elsewhere/hop", settings);
       },
       elsewhere_},
      {"settings linked into a good folder",
       [&] {
         fs::rename(settings, elsewhere_ + "/vospi.properties");
         fs::create_symlink("../../elsewhere/vospi.properties", settings);
       },
       ""},
      {"a link that leads nowhere", [&] { fs::create_symlink("missing", folder_ + "/x"); }, ""},
  };
  for (const auto& [what, plant, culprit, reason] : kCases) {
    SCOPED_TRACE(what);
    fs::remove_all(above_);
    fs::remove_all(elsewhere_);
    fs::create_directory(elsewhere_);
    SetUp();
    ASSERT_EQ(KAVU_SetApplicationPath(folder_.c_str()), 0);
    plant();
    if (culprit.empty()) {
      EXPECT_EQ(KAVU_SetApplicationPath(folder_.c_str()), 0);
      EXPECT_EQ(KAVU_GetApplicationPath(), folder_);
    } else {
      ExpectRefused(folder_, culprit, reason);
    }
    chmod(above_.c_str(), 0755);
    chmod(elsewhere_.c_str(), 0755);
  }
}

// Whoever names the folder, and by whatever name.
TEST_F(TrustedInstallation, EveryNameOfTheFolderIsChecked) {
  chmod(above_.c_str(), 0777);
  ExpectRefused(folder_, above_);
  ExpectRefused("above/installed", above_);
  ExpectRefused(folder_ + "/../installed/", above_);
  int status = 0;
  const Printed initialized = Capture([&] { status = KAVU_Initialize(folder_.c_str()); });
  EXPECT_EQ(status, 0);
  EXPECT_STREQ(KAVU_GetApplicationPath(), kDefaultInstallationDir);
  EXPECT_THAT(initialized.err, testing::HasSubstr(RefusalLine(folder_, above_, kOthersWrite)));
}

// Nobody walks a whole disk at each start: a folder far larger than an installation is refused.
TEST_F(TrustedInstallation, AFolderFarLargerThanAnInstallationIsRefused) {
  constexpr int kMoreThanAnInstallation = 10'001;
  fs::create_directory(folder_ + "/many");
  for (int i = 0; i < kMoreThanAnInstallation; ++i) {
    test::WriteText(folder_ + "/many/" + std::to_string(i), "");
  }
  ExpectRefused(folder_, folder_ + "/many", "holds too many entries");
  // An empty name puts the files at the top of the tree.
  EXPECT_EQ(Capture([] { EXPECT_EQ(KAVU_SetApplicationPath(""), 270); }).out, "");
  EXPECT_STREQ(KAVU_GetApplicationPath(), kDefaultInstallationDir);
}

// A name is checked and read as one: absolute, without links, whatever the host does later.
TEST_F(TrustedInstallation, TheNameCheckedIsTheNameRead) {
  fs::create_symlink("above", Path("hop"));
  ASSERT_EQ(KAVU_SetApplicationPath("hop/installed"), 0);
  EXPECT_EQ(KAVU_GetApplicationPath(), fs::canonical(folder_).string());
  EXPECT_EQ(DRELGetConfigFileName(), fs::canonical(folder_).string() + "/vospi.properties");
  // The host moves elsewhere, where another folder of that name stands.
  const fs::path before = fs::current_path();
  fs::create_directories(elsewhere_ + "/hop/installed");
  fs::current_path(elsewhere_);
  EXPECT_EQ(InstallationFile("nvramdefs"), fs::canonical(folder_).string() + "/nvramdefs");
  fs::current_path(before);

  // A name that ends in ".." is the folder that it leads to, held to the rule as the thing itself.
  fs::create_directories(Path("st/inst"));
  chmod(Path("st").c_str(), 01777);
  ExpectRefused("st/inst/..", Path("st"));
  // Paths are cut to 259 characters, so a short name for a longer one would lead elsewhere.
  std::string longer = folder_;
  while (longer.size() <= kMaxPathLength) longer += "/" + std::string(40, 'l');
  fs::create_directories(longer);
  test::WriteText(longer + "/adapters.properties", "");
  fs::create_symlink(longer, Path("short"));
  ExpectRefused(Path("short"), Path("short"), "leads to too long a name");
}

// Whoever owns a link may point it elsewhere whenever he likes: one of another user's is never
// followed, at the end of the name, in the middle, or where ".." leaves it at once.
TEST_F(TrustedInstallation, ALinkOfAnotherUserIsNotFollowed) {
  const std::string sticky = Path("st4");
  fs::create_directory(sticky);
  chmod(sticky.c_str(), 01777);
  const std::string link = sticky + "/lnk";
  fs::create_symlink(folder_, link);
  ASSERT_EQ(KAVU_SetApplicationPath(link.c_str()), 0);  // this user's own
  if (!CanGiveAway(link)) GTEST_SKIP() << "the box maps no other user";
  for (const std::string& name : {link, link + "/../above/installed", link + "/nvramdefs/.."}) {
    SCOPED_TRACE(name);
    ExpectRefused(name, link, "is a link of another user");
  }
  // In a group-writable sticky folder of that user's group too.
  chmod(sticky.c_str(), 01775);
  ASSERT_EQ(lchown(sticky.c_str(), 0, kOtherUser), 0);
  ExpectRefused(link, link, "is a link of another user");
}

// The race of the link's owner: while the library resolves and reads through the name, another
// user's process points his link in a sticky folder at the trusted folder and at a folder of his
// own, again and again. The library never takes the link, and opens nothing in his folder.
TEST_F(TrustedInstallation, ALinkThatItsOwnerRepointsMeanwhileLeadsNowhere) {
  // The other user may reach a folder of the box's own /tmp, where the test's are closed to him.
  const std::string sticky = "/tmp/st4";
  const std::string theirs = Path("theirs");
  fs::create_directory(sticky);
  chmod(sticky.c_str(), 01777);
  fs::create_directory(theirs);
  test::WriteText(theirs + "/adapters.properties", "");
  test::WriteText(theirs + "/vospi.properties", "node.app.messages.trace.enable=1\n");
  if (!CanGiveAway(theirs)) GTEST_SKIP() << "the box maps no other user";
  for (const std::string file : {"", "/adapters.properties", "/vospi.properties"}) {
    ASSERT_TRUE(CanGiveAway(theirs + file));
    chmod((theirs + file).c_str(), file.empty() ? 0777 : 0666);
  }
  const std::string link = sticky + "/lnk";
  // Counts the repointings, in memory that the other user's process shares.
  auto* repointed = static_cast<std::atomic<unsigned>*>(mmap(nullptr, sizeof(std::atomic<unsigned>),
                                                             PROT_READ | PROT_WRITE,
                                                             MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(repointed, MAP_FAILED);
  new (repointed) std::atomic<unsigned>(0);
  const pid_t other = fork();
  if (other == 0) {
    if (setgid(kOtherUser) != 0 || setuid(kOtherUser) != 0) _exit(1);
    const std::string next = sticky + "/next";
    for (unsigned turn = 0;; ++turn) {
      unlink(next.c_str());
      if (symlink((turn % 2 ? theirs : folder_).c_str(), next.c_str()) != 0) _exit(1);
      if (rename(next.c_str(), link.c_str()) != 0) _exit(1);
      repointed->fetch_add(1);
    }
  }
  ASSERT_GT(other, 0);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(inotify_add_watch(watch, theirs.c_str(), IN_OPEN | IN_ACCESS), 0);
  while (repointed->load() == 0) {
    ASSERT_EQ(waitpid(other, nullptr, WNOHANG), 0) << "the other user's process could not begin";
    sched_yield();
  }
  constexpr int kRuns = 200;
  int taken = 0;
  for (int run = 0; run < kRuns; ++run) {
    const std::string name = run % 2 ? link : link + "/../above/installed";
    Capture([&] {
      taken += KAVU_SetApplicationPath(name.c_str()) != 270;
      taken += DRELPreferenceGetKeyValue("node.app.messages.trace.enable") != 0;
    });
  }
  const unsigned repointings = repointed->load();
  kill(other, SIGKILL);
  waitpid(other, nullptr, 0);
  munmap(repointed, sizeof(std::atomic<unsigned>));
  char events[4096];
  const ssize_t opened = read(watch, events, sizeof events);
  close(watch);
  EXPECT_EQ(taken, 0);
  EXPECT_LE(opened, 0) << "the library opened something in the other user's folder";
  EXPECT_STREQ(KAVU_GetApplicationPath(), kDefaultInstallationDir);
  EXPECT_GT(repointings, static_cast<unsigned>(kRuns)) << "the link stood still";
  fs::remove_all(sticky);
}

// Folders 16 deep are looked into, and one deeper is refused by its own name.
TEST_F(TrustedInstallation, AFolderMoreThanSixteenDeepIsRefused) {
  constexpr int kDeepest = 16;
  std::string deep = folder_;
  for (int depth = 1; depth <= kDeepest; ++depth) deep += "/d";
  fs::create_directories(deep);
  test::WriteText(deep + "/file", "");
  EXPECT_EQ(KAVU_SetApplicationPath(folder_.c_str()), 0);
  fs::create_directory(deep + "/d");
  ExpectRefused(folder_, deep + "/d", "lies too deep");
}

// A walk that would never end says why, and names the link where it turned back.
TEST_F(TrustedInstallation, ALoopIsRefusedForItsCause) {
  fs::create_symlink(".", folder_ + "/nvramdefs/self");
  ExpectRefused(folder_, folder_ + "/nvramdefs/self", "leads back into itself");
  fs::remove(folder_ + "/nvramdefs/self");
  fs::create_symlink("../..", folder_ + "/nvramdefs/x015c/up");
  ExpectRefused(folder_, folder_ + "/nvramdefs/x015c/up", "leads back into itself");
  fs::remove(folder_ + "/nvramdefs/x015c/up");
  fs::create_symlink("loop", folder_ + "/loop");
  ExpectRefused(folder_, folder_ + "/loop", "leads through too many links");
}

// The default directory is held to the rule as any other, and nothing runs on what it holds.
TEST_F(TrustedInstallation, TheDefaultDirectoryIsHeldToTheRule) {
  const std::string exit_codes = test::InstalledFile("fcdrel-exitcodes.txt");
  ASSERT_EQ(test::RunHost("-ei").result, 0);
  test::WriteText(exit_codes, test::ReadText(exit_codes) + "999=PLANTED, Planted by another\n");
  chmod(exit_codes.c_str(), 0666);
  const Printed refused = Capture(SetDRELPath);
  EXPECT_EQ(refused.err, RefusalLine(kDefaultInstallationDir, exit_codes, kOthersWrite));
  EXPECT_TRUE(IsInstallationRefused());
  EXPECT_EQ(DRELGetConfigFileName(), "");
  EXPECT_EQ(InstallationFile("nvramdefs"), "");
  const test::Outcome run = test::RunHost("-ei");
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, RefusalLine(kDefaultInstallationDir, exit_codes, kOthersWrite));
  // Nor does it stand in as the working folder for a directory that has no list.
  fs::remove(folder_ + "/adapters.properties");
  const fs::path before = fs::current_path();
  fs::current_path(kDefaultInstallationDir);
  int status = 0;
  const Printed working = Capture([&] { status = SetAppPath(folder_); });
  EXPECT_EQ(status, 270);
  EXPECT_TRUE(IsInstallationRefused());
  EXPECT_EQ(working.err, RefusalLine(kDefaultInstallationDir, exit_codes, kOthersWrite));
  chmod(exit_codes.c_str(), 0644);
  EXPECT_EQ(SetAppPath(folder_), 0);
  EXPECT_EQ(DRELGetInstallationDir(), kDefaultInstallationDir);
  fs::current_path(before);
  SetDRELPath();
  EXPECT_FALSE(IsInstallationRefused());
  EXPECT_EQ(test::RunHost("-ei").result, 0);
}

TEST_F(TrustedInstallation, NothingBelongsToAnotherUser) {
  const std::string settings = folder_ + "/vospi.properties";
  const std::string list = folder_ + "/adapters.properties";
  for (const std::string& path : {folder_, above_, settings, list}) {
    SCOPED_TRACE(path);
    fs::remove_all(above_);
    SetUp();
    if (!CanGiveAway(path)) GTEST_SKIP() << "the box maps no other user";
    ExpectRefused(folder_, path, kAnotherOwner);
  }
  // Whoever owns a link may point it elsewhere at any time, so one of another user's is not
  // followed; and where this user's leads, a folder of another user's is refused.
  fs::remove_all(above_);
  fs::create_directory(elsewhere_);
  SetUp();
  fs::rename(settings, elsewhere_ + "/vospi.properties");
  fs::create_symlink(elsewhere_ + "/vospi.properties", settings);
  EXPECT_EQ(KAVU_SetApplicationPath(folder_.c_str()), 0);
  ASSERT_TRUE(CanGiveAway(elsewhere_));
  ExpectRefused(folder_, elsewhere_, kAnotherOwner);
  ASSERT_EQ(lchown(elsewhere_.c_str(), 0, 0), 0);
  ASSERT_TRUE(CanGiveAway(settings));
  ExpectRefused(folder_, settings, "is a link of another user");
}

// Where the box maps every user, nobody is one like others. In a namespace that maps only root, an
// owner from outside shows the overflow id, and nobody inside may change his files but as their
// mode allows, as with the system's folders.
TEST_F(TrustedInstallation, AnOwnerFromOutsideTheNamespaceIsTheSystem) {
  constexpr uid_t kNobody = 65534;
  if (lchown(above_.c_str(), kNobody, kNobody) != 0) GTEST_SKIP() << "the box maps no other user";
  ExpectRefused(folder_, above_, kAnotherOwner);
  ASSERT_TRUE(CanGiveAway(above_));
  ExpectRefused(folder_, above_, kAnotherOwner);
  const pid_t child = fork();
  if (child == 0) {
    const auto write = [](const char* path, const char* text) {
      std::FILE* file = std::fopen(path, "w");
      const bool written = file != nullptr && std::fputs(text, file) >= 0;
      return file != nullptr && std::fclose(file) == 0 && written;
    };
    const bool inside = unshare(CLONE_NEWUSER) == 0 && write("/proc/self/setgroups", "deny") &&
                        write("/proc/self/uid_map", "0 0 1") &&
                        write("/proc/self/gid_map", "0 0 1");
    _exit(inside && KAVU_SetApplicationPath(folder_.c_str()) == 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace kavu
