// A signal at any moment of an alias change leaves both alias files as they were or both new; a
// kill, which nothing can hold, leaves at most the installation's copy new, never the file of
// record alone, which counts while it is there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "info/aliases.h"
#include "inventory/inventory_fixture.h"
#include "support/interrupt.h"

namespace kavu::test {
namespace {

constexpr char kGlobal[] = "/etc/agent.properties";
constexpr char kOpens[] = "opens";

// What stands at a path: nothing, or its bytes.
using Content = std::optional<std::string>;
Content Read(const std::string& path) {
  if (!std::filesystem::exists(path)) return std::nullopt;
  return ReadText(path);
}

struct Pair {
  Content global;
  Content local;
  bool operator==(const Pair&) const = default;
};
Pair Files() { return {Read(kGlobal), Read(InstalledFile("agent.properties"))}; }
void Restore(const Pair& pair) {
  const std::string local = InstalledFile("agent.properties");
  for (const auto& [path, content] :
       {std::pair{std::string(kGlobal), pair.global}, {local, pair.local}}) {
    std::filesystem::remove(path);
    if (content) WriteText(path, *content);
  }
}

// The temporary files of the writers in the two folders.
std::vector<std::string> Temporaries() {
  std::vector<std::string> names;
  for (const std::string& folder : {std::string("/etc"), InstalledFile("")}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename();
      if (name.starts_with(".agent.properties.")) names.push_back(name);
    }
  }
  return names;
}

// Changes the alias in a child, as -ha and -pa do; with a signal, that signal comes at the child's
// `nth` open.
void Change(AliasKind kind, const std::string& alias, int signal, int nth) {
  const pid_t child = fork();
  if (child == 0) {
    close(STDIN_FILENO);
    const int before = OpensSoFar();
    if (signal != 0) RaiseInOpen(signal, nth);
    Capture([&] { return UpdateAdapterAlias(&Port(0), alias, kind); });
    WriteText(kOpens, std::to_string(OpensSoFar() - before));
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

struct Sweep {
  AliasKind kind;
  bool alias_before;  // else there is no /etc/agent.properties
};

class SignalDuringAnAliasChange : public testing::TestWithParam<int> {};

TEST_P(SignalDuringAnAliasChange, LeavesBothFilesOldOrNew) {
  const int signal = GetParam();
  Discover();
  for (const auto& [kind, alias_before] :
       {Sweep{AliasKind::kAdapter, false}, Sweep{AliasKind::kAdapter, true},
        Sweep{AliasKind::kPort, false}, Sweep{AliasKind::kPort, true}}) {
    SCOPED_TRACE(std::string(kind == AliasKind::kPort ? "-pa" : "-ha") +
                 (alias_before ? " over an alias" : " without the file"));
    std::filesystem::remove(kGlobal);
    if (alias_before) Change(kind, "old", 0, 0);
    const Pair old = Files();
    Change(kind, "rack-7", 0, 0);
    const Pair changed = Files();
    ASSERT_NE(changed, old);
    ASSERT_EQ(changed.global, changed.local);
    const int opens = std::stoi(ReadText(kOpens));
    std::filesystem::remove(kOpens);

    for (int nth = 1; nth <= opens; ++nth) {
      SCOPED_TRACE("signal at open " + std::to_string(nth) + " of " + std::to_string(opens));
      Restore(old);
      Change(kind, "rack-7", signal, nth);
      std::filesystem::remove(kOpens);
      const Pair left = Files();
      if (signal != SIGKILL) {
        EXPECT_TRUE(left == old || left == changed);
        EXPECT_EQ(Temporaries(), std::vector<std::string>{});
        continue;
      }
      // The copy comes first: a kill between the two leaves the file of record as it was.
      const Pair copy_first = {old.global, changed.local};
      EXPECT_TRUE(left == old || left == changed || left == copy_first);
    }
    Restore(old);
  }
}

INSTANTIATE_TEST_SUITE_P(EachSignal, SignalDuringAnAliasChange,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGKILL));

}  // namespace
}  // namespace kavu::test
