// Two writers of the agent's settings at once keep both changes, and the two copies stay alike.
#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>

#include "frame/format.h"
#include "support/box.h"
#include "support/run.h"

namespace kavu::test {
namespace {

constexpr char kAgentFile[] = "/etc/agent.properties";
constexpr char kPortKey[] =
    "adapter.wwnn.20-00-00-24-FF-00-01-01.wwpn.21-00-00-24-FF-00-01-01.name=fabB\n";
constexpr char kCardAlias[] = ".hba.alias=rackA\n";
// 200 pairs in all, dealt out in shares that the runner runs side by side.
constexpr int kShares = 8;
constexpr int kPairsInAShare = 25;

class AliasPairs : public testing::TestWithParam<int> {};

// Started together from no alias, each pair races for the files; the store's lock lets one read,
// change and write them at a time. The lock is waited for on the real clock, which the fast one
// would pass in no time, as a user's wait passes.
TEST_P(AliasPairs, KeepBothChangesAndBothCopiesAlike) {
  const char* fast = std::getenv("KAVU_FAST_CLOCK");
  const std::string kept_clock = fast ? fast : "";
  unsetenv("KAVU_FAST_CLOCK");
  const std::string copy = InstalledFile("agent.properties");
  for (int pair = 0; pair < kPairsInAShare; ++pair) {
    SCOPED_TRACE(Format("pair %d", GetParam() * kPairsInAShare + pair));
    std::filesystem::remove(kAgentFile);
    std::filesystem::remove(copy);
    const std::vector<Outcome> runs = RunHostsTogether({"-ha 0 rackA", "-pa 1 fabB"});
    for (const Outcome& run : runs) {
      EXPECT_EQ(run.result, 0) << run;
      EXPECT_TRUE(run.Says("Update completed")) << run;
    }
    const std::string global = ReadText(kAgentFile);
    EXPECT_THAT(global, testing::HasSubstr(kCardAlias));
    EXPECT_THAT(global, testing::HasSubstr(kPortKey));
    EXPECT_EQ(ReadText(copy), global);
    if (HasFailure()) break;
  }
  setenv("KAVU_FAST_CLOCK", kept_clock.c_str(), 1);
}

INSTANTIATE_TEST_SUITE_P(Shares, AliasPairs, testing::Range(0, kShares));

}  // namespace
}  // namespace kavu::test
