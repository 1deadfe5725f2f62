// Two writers of the agent's settings at once keep both changes, and the two copies stay alike:
// every writer holds the store's lock over its read, change and write.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "adapter/adapter_properties.h"
#include "adapter/running_library.h"
#include "frame/format.h"
#include "frame/properties.h"
#include "frame/store_lock.h"
#include "inventory/core_state.h"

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

// While another process holds the lock, each writer waits for it a while (on the fast clock, no
// time), then gives up with a failure and leaves both files as they were.
TEST(AgentWriters, EachWaitsForTheStoresLock) {
  StartOnLab();
  const std::string copy = InstalledFile("agent.properties");
  const std::string settings = InstalledFile("vospi.properties");
  WriteText(kAgentFile, "a=0\n");
  WriteText(copy, "a=0\n");
  const std::string before = ReadText(settings);
  const struct {
    const char* what;
    std::function<bool()> write;  // whether it reports success
  } kWriters[] = {
      {"-ha", [] { return RunHost("-ha 0 rackA").result == 0; }},
      {"-pa", [] { return RunHost("-pa 1 fabB").result == 0; }},
      {"target link speeds", [] { return RunHost("-q all -targets 8").result == 0; }},
      {"polling interval", [] { return CoreSetPollingInterval(60) == 0; }},
      {"target beacon",
       [] { return CoreSetTargetBeaconState("node.agent.target.beacon.0.x", 1) == 0; }},
      {"link speed code", [] { return CoreSetptLVQValue("node.agent.ptlvq.x.y", 4) == 0; }},
      {"password", [] { return CoreUpdateConfigurationPassword("secret") == 0; }},
      {"host setting", [] { return CoreSetStringIntoPropertiesFile("b=1", "") == 0; }},
      {"merge",
       [] {
         WriteText(std::string(kAgentFile) + ".orig", "c=1\n");
         return MergePropertiesFiles() == 0;
       }},
      {"vospi.properties", [&] { return DRELPrefSetProperty(settings, "x", "1") == 0; }},
  };
  const int held = open(kStoreLockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  for (const auto& [what, write] : kWriters) {
    EXPECT_FALSE(write()) << what;
    EXPECT_EQ(ReadText(kAgentFile), "a=0\n") << what;
    EXPECT_EQ(ReadText(copy), "a=0\n") << what;
    EXPECT_EQ(ReadText(settings), before) << what;
  }
  close(held);
  for (const auto& [what, write] : kWriters) EXPECT_TRUE(write()) << what;
}

}  // namespace
}  // namespace kavu::test
