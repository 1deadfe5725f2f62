// Root takes nothing from an installation directory that another user could change: not the
// folder, a folder above it, a link on the way, nor a file in it.
#include <gmock/gmock.h>
#include <kavu/kavu.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "fixture.h"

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

// The installation directory is refused with the line that names what is wrong, and nothing of it
// is read: the settings are the default directory's.
void ExpectRefused(const std::string& folder, const std::string& culprit) {
  int status = 0;
  const Printed refused = Capture([&] { status = KAVU_SetApplicationPath(folder.c_str()); });
  EXPECT_EQ(status, 270);
  EXPECT_STREQ(KAVU_GetApplicationPath(), kDefaultInstallationDir);
  EXPECT_EQ(DRELGetConfigFileName(), std::string(kDefaultInstallationDir) + "/vospi.properties");
  EXPECT_EQ(refused.err, "Error: The installation directory " + culprit +
                             " may be changed by others and is not used!\n");
}

TEST_F(TrustedInstallation, NothingOnTheWayMayBeChangedByAnotherUser) {
  const std::string settings = folder_ + "/vospi.properties";
  const std::string list = folder_ + "/adapters.properties";
  const struct {
    const char* what;
    std::function<void()> plant;
    std::string culprit;  // empty when the folder is taken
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
       settings},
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
  for (const auto& [what, plant, culprit] : kCases) {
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
      ExpectRefused(folder_, culprit);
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
  EXPECT_THAT(initialized.err, testing::HasSubstr("Error: The installation directory " + above_ +
                                                  " may be changed by others and is not used!\n"));
}

// Nobody walks a whole disk at each start: a folder far larger than an installation is refused.
TEST_F(TrustedInstallation, AFolderFarLargerThanAnInstallationIsRefused) {
  constexpr int kMoreThanAnInstallation = 10'001;
  fs::create_directory(folder_ + "/many");
  for (int i = 0; i < kMoreThanAnInstallation; ++i) {
    test::WriteText(folder_ + "/many/" + std::to_string(i), "");
  }
  ExpectRefused(folder_, folder_ + "/many");
  // An empty name puts the files at the top of the tree.
  EXPECT_EQ(Capture([] { EXPECT_EQ(KAVU_SetApplicationPath(""), 270); }).out, "");
  EXPECT_STREQ(KAVU_GetApplicationPath(), kDefaultInstallationDir);
}

TEST_F(TrustedInstallation, NothingBelongsToAnotherUser) {
  const std::string settings = folder_ + "/vospi.properties";
  const std::string list = folder_ + "/adapters.properties";
  for (const std::string& path : {folder_, above_, settings, list}) {
    SCOPED_TRACE(path);
    fs::remove_all(above_);
    SetUp();
    if (!CanGiveAway(path)) GTEST_SKIP() << "the box maps no other user";
    ExpectRefused(folder_, path);
  }
  // A link of another user's leads where its folder lets it, and a folder is what counts.
  fs::remove_all(above_);
  fs::create_directory(elsewhere_);
  SetUp();
  fs::rename(settings, elsewhere_ + "/vospi.properties");
  fs::create_symlink(elsewhere_ + "/vospi.properties", settings);
  ASSERT_TRUE(CanGiveAway(settings));
  EXPECT_EQ(KAVU_SetApplicationPath(folder_.c_str()), 0);
  ASSERT_TRUE(CanGiveAway(elsewhere_));
  ExpectRefused(folder_, elsewhere_);
}

// Where the box maps every user, nobody is one like others. In a namespace that maps only root, an
// owner from outside shows the overflow id, and nobody inside may change his files but as their
// mode allows, as with the system's folders.
TEST_F(TrustedInstallation, AnOwnerFromOutsideTheNamespaceIsTheSystem) {
  constexpr uid_t kNobody = 65534;
  if (lchown(above_.c_str(), kNobody, kNobody) != 0) GTEST_SKIP() << "the box maps no other user";
  ExpectRefused(folder_, above_);
  ASSERT_TRUE(CanGiveAway(above_));
  ExpectRefused(folder_, above_);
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
