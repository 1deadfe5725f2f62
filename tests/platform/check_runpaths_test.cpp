// tools/check_runpaths fails on every run path that would make the loader look in the working
// folder.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "sandbox/sandbox.h"
#include "support/run.h"

namespace kavu::test {
namespace {

// Runs a line of the shell, in which $SOURCE is the project's folder.
Outcome Shell(const std::string& line) {
  setenv("SOURCE", sandbox::SourceFolder().c_str(), 1);
  return Capture([&] { return std::system(line.c_str()); });
}

// A build folder with one library in lib/, linked with `flags`.
void BuildWith(const std::string& flags) {
  std::filesystem::remove_all("build");
  std::filesystem::create_directories("build/lib");
  std::filesystem::create_directories("build/bin");
  const Outcome linked =
      Shell("echo 'int f(void) { return 0; }' | cc -shared -x c - -o build/lib/libf.so " + flags);
  EXPECT_EQ(linked.result, 0) << flags << linked;
}

TEST(CheckRunpaths, RefusesEachPathThatIsNotAbsolute) {
  const struct {
    std::string flags;
    std::optional<std::string> path;  // nothing when the path is sound
  } kCases[] = {
      {"", std::nullopt},
      {"-Wl,-rpath,/opt/lib", std::nullopt},
      {"-Wl,-rpath,'$ORIGIN/../lib'", std::nullopt},
      {"-Wl,-rpath,/opt/lib:/usr/lib", std::nullopt},
      {"-Wl,-rpath,/opt/lib:", "/opt/lib:"},
      {"-Wl,-rpath,:/opt/lib", ":/opt/lib"},
      {"-Wl,-rpath,/opt/lib::/usr/lib", "/opt/lib::/usr/lib"},
      {"-Wl,-rpath,lib", "lib"},
      {"-Wl,-rpath,''", ""},
      {"-Wl,-rpath,/opt/lib:../lib", "/opt/lib:../lib"},
      {"-Wl,--disable-new-dtags,-rpath,lib", "lib"},
  };
  for (const auto& [flags, path] : kCases) {
    SCOPED_TRACE(flags);
    BuildWith(flags);
    const Outcome checked = Shell("\"$SOURCE/tools/check_runpaths\" build");
    if (!path) {
      EXPECT_EQ(checked.result, 0) << checked;
      EXPECT_EQ(checked.err, "");
      continue;
    }
    EXPECT_NE(checked.result, 0) << checked;
    EXPECT_EQ(
        checked.err,
        "build/lib/libf.so looks for libraries in the working folder: run path '" + *path + "'\n");
  }
}

TEST(CheckRunpaths, RefusesABuildWithoutPrograms) {
  std::filesystem::create_directories("build/lib");
  std::filesystem::create_directories("build/bin");
  const Outcome checked = Shell("\"$SOURCE/tools/check_runpaths\" build");
  EXPECT_NE(checked.result, 0);
  EXPECT_EQ(checked.err, "build holds no program or library\n");
}

}  // namespace
}  // namespace kavu::test
