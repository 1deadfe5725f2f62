#include "frame/properties.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <kavu/kavu.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <set>

#include "fixture.h"
#include "frame/format.h"
#include "frame/menu_options.h"
#include "frame/scope_guard.h"
#include "frame/settings.h"
#include "support/run.h"

namespace kavu {
namespace {

using Properties = FrameTest;
using Paths = FrameTest;

TEST_F(Properties, IntegerSettings) {
  EXPECT_EQ(DRELPreferenceGetKeyValue("a"), 0);
  Write("vospi.properties", "a=12x\nb=x\nc=\nd= -3\r\ne = 1\nalias=f=7\nalias2=g\ng=2\ng=3\nlong=" +
                                std::string(506, '.') + "h=4\ni=5");
  const std::pair<const char*, int> kCases[] = {{"a", 12}, {"A", 0}, {"b", 0}, {"c", 0}, {"d", -3},
                                                {"e", 0},  {"f", 0}, {"g", 2}, {"h", 0}, {"i", 5}};
  for (const auto& [key, value] : kCases) EXPECT_EQ(DRELPreferenceGetKeyValue(key), value) << key;
  EXPECT_EQ(GetTextSetting("d"), " -3\r");
  EXPECT_EQ(GetTextSetting("alias"), "f");
}

// The writers rewrite every line of a key, so a key given twice would be changed twice.
TEST(ShippedSettings, HaveOneLineForEachKeyAndNoBlanks) {
  const auto lines = test::Lines(test::ReadText(test::InstalledFile("vospi.properties")));
  std::set<std::string> keys;
  for (const std::string& line : lines) {
    EXPECT_THAT(line, testing::MatchesRegex("[a-z0-9.]+=[^ =]+"));
    EXPECT_TRUE(keys.insert(line.substr(0, line.find('='))).second) << line;
  }
  EXPECT_THAT(lines, testing::Contains("node.app.core.messages.disable=1"));
}

TEST_F(Properties, TheAbortKey) {
  const std::pair<std::string, int> kCases[] = {
      {"cr", 10}, {"quit", 'q'}, {"\xc3\xa9", 10}, {"\xc3\xa9z", 'z'}};
  EXPECT_EQ(GetAsciiAbortConfigKey().code, 10);
  for (const auto& [text, code] : kCases) {
    Write("vospi.properties", "node.app.diag.ascii.abortkey=" + text + "\n");
    EXPECT_EQ(GetAsciiAbortConfigKey().code, code) << text;
    EXPECT_EQ(GetAsciiAbortConfigKey().text, text);
  }
}

TEST_F(Properties, BothWritersChangeOnlyTheLinesOfTheKey) {
  const std::pair<const char*, const char*> kCases[] = {
      {"k=a long value\nx=1\nk=2", "k=v\nx=1\nk=v\n"},
      {"x=1", "x=1\nk=v\n"},
      {"x=k\ny=k=1\n", "x=k\ny=k=1\nk=v\n"},
  };
  for (const auto& [before, after] : kCases) {
    EXPECT_EQ(DRELPrefSetProperty(Write("p", before), "k", "v"), 0);
    EXPECT_EQ(Read("p"), after);

    PropertyFile file = PrefOpenPreferenceFile(Write("p", before));
    EXPECT_EQ(PrefSetProperty(file, "k", "v"), 0);
    EXPECT_EQ(Read("p"), after);
    EXPECT_EQ(PrefGetProperty(file, "k"), "v");
  }
}

TEST_F(Properties, TheWriterByPathCreatesTheFileAndCanKeepAValue) {
  EXPECT_EQ(DRELPrefSetProperty(Path("p"), "k", "old", false), 0);
  EXPECT_EQ(DRELPrefSetProperty(Path("p"), "k", "new", false), 0);
  EXPECT_EQ(Read("p"), "k=old\n");
  EXPECT_EQ(DRELPrefSetProperty(Path("no/p"), "k", "v"), 1);
}

TEST_F(Properties, ARefusedOrFailedWriteLosesNothing) {
  const std::string path = Write("p", "first=1\n");
  PropertyFile file = PrefOpenPreferenceFile(path);
  for (const std::string& value :
       {std::string(509, 'v'), std::string("v\nfirst=2"), std::string("a=b")}) {
    EXPECT_EQ(DRELPrefSetProperty(path, "k", value), 3);
    EXPECT_EQ(PrefSetProperty(file, "k", value), -1);
  }
  EXPECT_EQ(OnFullDisk([&] { return DRELPrefSetProperty(path, "k", "v"); }), 3);
  EXPECT_EQ(OnFullDisk([&] { return PrefSetProperty(file, "k", "v"); }), -1);
  EXPECT_EQ(Read("p"), "first=1\n");
  EXPECT_EQ(PrefSetProperty(file, "k", std::string(508, 'v')), 0);
}

// What a reader refuses as damaged, a change does not write over: the damage stays to be seen.
TEST_F(Properties, AChangeLeavesADamagedFileAsItIs) {
  for (const std::string& damaged :
       {std::string("first=1\0\n", 9), "first=1\n" + std::string(1 << 20, '#')}) {
    const std::string path = Write("p", damaged);
    EXPECT_EQ(DRELPrefSetProperty(path, "k", "v"), 2);
    PropertyFile file = PrefOpenPreferenceFile(path);
    EXPECT_EQ(PrefSetProperty(file, "k", "v"), -1);
    EXPECT_EQ(Read("p"), damaged);
  }
}

TEST_F(Properties, APipeOrADeviceIsNoPreferenceFile) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", Path("zero"));
  for (const std::string& path : {Path("fifo"), Path("zero")}) {
    for (const auto mode : {PreferenceMode::kRead, PreferenceMode::kAppendRead}) {
      EXPECT_EQ(DRELPrefGetProperty(DRELOpenPreferenceFile(path, mode), "k"), std::nullopt);
    }
    // Not opened through a link, or not read: either way, nothing is written.
    EXPECT_THAT(DRELPrefSetProperty(path, "k", "v"), testing::AnyOf(1, 2)) << path;
  }
  EXPECT_TRUE(std::filesystem::is_fifo(Path("fifo")));
}

TEST_F(Properties, TheMergeKeepsOldValuesAndAddsNewKeys) {
  const std::string path = Write("agent.properties", "interval=30\nbeacon=1\n=odd\nspeed=8\n");
  chmod(path.c_str(), 0600);
  EXPECT_EQ(MergePropertiesFiles(path), -1);
  Write("agent.properties.orig", "# no speed here\ninterval=5");
  EXPECT_EQ(OnFullDisk([&] { return MergePropertiesFiles(path); }), -1);
  EXPECT_EQ(Read("agent.properties"), "interval=30\nbeacon=1\n=odd\nspeed=8\n");

  EXPECT_EQ(MergePropertiesFiles(path), 0);
  EXPECT_EQ(Read("agent.properties"), "# no speed here\ninterval=5\nbeacon=1\n");
  EXPECT_EQ(static_cast<int>(std::filesystem::status(path).permissions()), 0600);
  EXPECT_FALSE(isFileExists(path + ".orig") || isFileExists(path + ".temp"));
}

TEST_F(Properties, TheOptionTable) {
  EXPECT_EQ(BuildAndParseMenuConfigFile(Path("none")), -1);
  EXPECT_EQ(BuildAndParseMenuConfigFile(Write("menu", std::string((256 << 10) + 1, '#'))), -1);
  EXPECT_EQ(BuildAndParseMenuConfigFile(Write("menu", "# a\n  ; b\n\n")), 0);
  std::string lines = "First=1\nSecond=2\t7\r\n" + std::string(300, 'n') + "=9\n";
  for (int i = 3; i < 70; ++i) lines += Format("o%d=%d\n", i, i);
  const int count = BuildAndParseMenuConfigFile(Write("menu", lines));
  EXPECT_EQ(count, 61);
  const std::pair<std::string, int> kCases[] = {
      {"First", -1}, {"SECOND", 7}, {std::string(256, 'n'), 9}, {"o59", 59}, {"o60", -1}};
  for (const auto& [name, value] : kCases)
    EXPECT_EQ(GetCommandLineOptionStatus(name, count), value) << name;
}

TEST_F(Paths, AreDerivedFromTheDirectoryThatHasTheAdapterList) {
  EXPECT_EQ(DRELGetConfigFileName(), Path("vospi.properties"));
  EXPECT_EQ(DRELGetAliasFileName(), Path("agent.properties"));
  EXPECT_EQ(DRELGetGlobalAliasFileName(), "/etc/agent.properties");

  // The working folder has the list, yet root takes no settings from a folder that anybody
  // may have furnished.
  SetAppPath("/nowhere");
  EXPECT_EQ(DRELGetInstallationDir(), kDefaultInstallationDir);
  SetAppPath(dir_);
  EXPECT_EQ(DRELGetInstallationDir(), dir_);

  std::filesystem::current_path("/");
  DRELSetInstallationDir("/nowhere");
  EXPECT_EQ(CheckApplicationPath(), 270);
  EXPECT_EQ(DRELGetInstallationDir(), kDefaultInstallationDir);
}

// A command reads the agent file several times, and says once that a link stands there.
TEST(AgentFile, ALinkInItsPlaceIsToldOnce) {
  std::filesystem::create_symlink("/nowhere", "/etc/agent.properties");
  const test::Outcome listed = test::RunHost("-g");
  EXPECT_EQ(listed.result, 0) << listed;
  EXPECT_EQ(listed.err,
            "Error: /etc/agent.properties is a symbolic link and is not written through.\n");
}

// A settings file that is there and cannot be read, or holds a zero byte, is named once, and the
// command goes on with its defaults.
TEST(SettingsFile, ThatCannotBeReadIsNamedOnce) {
  const std::string path = test::InstalledFile("vospi.properties");
  const std::string told =
      "Error: " + path + " cannot be read; its settings keep their defaults.\n";
  const std::string settings = test::ReadText(path);
  test::WriteText(path, settings + std::string("node.app.x=\0\n", 13));
  const test::Outcome damaged = test::RunHost("-g");
  EXPECT_EQ(damaged.result, 0) << damaged;
  EXPECT_EQ(test::Occurrences(damaged.err, told), 1U) << damaged.err;
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(test::Occurrences(test::RunHost("-g").err, told), 1U);
  // A missing file merely has its defaults.
  std::filesystem::remove(path);
  EXPECT_EQ(test::Occurrences(test::RunHost("-g").err, "cannot be read"), 0U);
}

// Anybody may leave a list in /tmp; it stands in for no directory.
TEST_F(Paths, AListInTmpProvesNothing) {
  // A /tmp of this test's own, so that no other run sees the list; the test's folder is shown
  // in it where it was.
  const int folder = open(dir_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  const ScopeGuard close_folder([&] { close(folder); });
  ASSERT_EQ(mount("tmpfs", "/tmp", "tmpfs", 0, nullptr), 0);
  const ScopeGuard unmount([] { umount2("/tmp", MNT_DETACH); });
  std::filesystem::create_directories(dir_);
  const std::string kept = "/proc/self/fd/" + std::to_string(folder);
  ASSERT_EQ(mount(kept.c_str(), dir_.c_str(), nullptr, MS_BIND, nullptr), 0);
  test::WriteText("/tmp/adapters.properties", "");
  EXPECT_EQ(SetAppPath("/nowhere"), 270);
  EXPECT_EQ(DRELGetInstallationDir(), kDefaultInstallationDir);
  EXPECT_EQ(KAVU_SetApplicationPath("/nowhere"), 270);
  EXPECT_STREQ(KAVU_GetApplicationPath(), kDefaultInstallationDir);
  EXPECT_EQ(KAVU_SetApplicationPath(dir_.c_str()), 0);
  EXPECT_EQ(KAVU_GetApplicationPath(), dir_);
  // Nor does a host that names /tmp itself take it.
  test::WriteText("/tmp/vospi.properties", "node.app.messages.trace.enable=1\n");
  EXPECT_EQ(Capture([] { EXPECT_EQ(KAVU_SetApplicationPath("/tmp"), 270); }).err,
            "Error: The installation directory /tmp is not used: /tmp may be written by others!\n");
  EXPECT_STREQ(KAVU_GetApplicationPath(), kDefaultInstallationDir);
  EXPECT_EQ(DRELGetConfigFileName(), std::string(kDefaultInstallationDir) + "/vospi.properties");
}

// The folder is refused whoever names it, with the list in it or not, as programs are.
TEST_F(Paths, AFolderThatOthersMayChangeIsNoInstallationDirectory) {
  const std::string folder = Path("installed");
  std::filesystem::create_directory(folder);
  test::WriteText(folder + "/adapters.properties", "");
  for (const mode_t mode : {0775, 0757, 01777, 0720}) {
    SCOPED_TRACE(mode);
    chmod(folder.c_str(), mode);
    int status = 0;
    const Printed refused = Capture([&] { status = KAVU_SetApplicationPath(folder.c_str()); });
    EXPECT_EQ(status, 270);
    EXPECT_STREQ(KAVU_GetApplicationPath(), kDefaultInstallationDir);
    EXPECT_EQ(refused.err, "Error: The installation directory " + folder +
                               " is not used: " + folder + " may be written by others!\n");
  }
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(KAVU_SetApplicationPath(folder.c_str()), 0);
  EXPECT_EQ(KAVU_GetApplicationPath(), folder);
}

TEST_F(Paths, TheDefaultPreferenceFileCanNameAnotherDirectory) {
  Write("vospi.properties", "");
  EXPECT_EQ(GetAppInstallationDirectory(), kDefaultInstallationDir);
  EXPECT_EQ(SetAppPathInPropertyFile("/elsewhere"), 0);
  EXPECT_EQ(GetAppInstallationDirectory(), "/elsewhere");
  std::filesystem::remove(test::InstalledFile("vospi.properties"));
  EXPECT_EQ(GetAppInstallationDirectory(), kDefaultInstallationDir);
}

// The directory that the preference file names is held to the rule as any other: one that others
// may write is not taken, and the line says why; the default one stands in.
TEST_F(Paths, TheDirectoryThatThePreferenceFileNamesMustBeTrusted) {
  const std::string folder = std::filesystem::current_path().string() + "/recorded";
  test::WriteText(folder + "/adapters.properties", "");
  EXPECT_EQ(GetAppInstallationDirectory(), kDefaultInstallationDir);
  EXPECT_EQ(SetAppPathInPropertyFile(folder), 0);
  EXPECT_EQ(GetAppInstallationDirectory(), folder);
  chmod(folder.c_str(), 0777);
  SetQuiet(false);
  std::string found;
  const Printed refused = Capture([&] { found = GetAppInstallationDirectory(); });
  EXPECT_EQ(found, kDefaultInstallationDir);
  EXPECT_EQ(refused.err, "Error: The installation directory " + folder + " is not used: " + folder +
                             " may be written by others!\n");
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(GetAppInstallationDirectory(), folder);
}

}  // namespace
}  // namespace kavu
