// Two writers of the agent's settings at once keep both changes, and the two copies stay alike:
// every writer holds the store's lock over its read, change and write.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>

#include "adapter/adapter_properties.h"
#include "adapter/running_library.h"
#include "failover/store_files.h"
#include "frame/format.h"
#include "frame/properties.h"
#include "frame/settings.h"
#include "frame/store_lock.h"
#include "inventory/core_state.h"
#include "support/menu.h"
#include "vport/qos/settings.h"

namespace kavu::test {
namespace {

constexpr char kAgentFile[] = "/etc/agent.properties";
constexpr char kPortKey[] =
    "adapter.wwnn.20-00-00-24-FF-00-01-01.wwpn.21-00-00-24-FF-00-01-01.name=fabB\n";
constexpr char kCardAlias[] = ".hba.alias=rackA\n";
// What each file of the driver's store holds, or that it is missing.
std::vector<std::string> StoreTexts() {
  std::vector<std::string> texts;
  for (const StoreFile& file : StoreFiles()) {
    texts.push_back(std::filesystem::exists(file.path) ? ReadText(file.path) : "missing");
  }
  return texts;
}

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

// A way to reach a writer of the store's files, and whether it reports success.
struct WriterCase {
  const char* what;
  std::function<bool()> write;
};

// Each writer that the store knows, reached as a command or a caller reaches it.
std::map<StoreWriter, std::vector<WriterCase>> WriterCases(const std::string& settings) {
  return {
      {StoreWriter::kAlias,
       {{"-ha", [] { return RunHost("-ha 0 rackA").result == 0; }},
        {"-pa", [] { return RunHost("-pa 1 fabB").result == 0; }}}},
      {StoreWriter::kTargetLinkSpeeds,
       {{"target link speeds", [] { return RunHost("-q all -targets 8").result == 0; }}}},
      {StoreWriter::kQoSStates,
       {{"QoS state",
         [] { return SetQoSEnableState(*MenuEntry(0), true, QoSOwner::kPhysicalPort) == 0; }}}},
      {StoreWriter::kOpenedPropertyFile,
       {{"polling interval", [] { return CoreSetPollingInterval(60) == 0; }},
        {"target beacon",
         [] { return CoreSetTargetBeaconState("node.agent.target.beacon.0.x", 1) == 0; }},
        {"link speed code", [] { return CoreSetptLVQValue("node.agent.ptlvq.x.y", 4) == 0; }},
        {"password", [] { return CoreUpdateConfigurationPassword("secret") == 0; }},
        {"setting", [] { return SetTextSetting("x.setting", "1") == 0; }}}},
      {StoreWriter::kHostSetting,
       {{"host setting", [] { return CoreSetStringIntoPropertiesFile("b=1", "") == 0; }}}},
      {StoreWriter::kMerge,
       {{"merge",
         [] {
           WriteText(std::string(kAgentFile) + ".orig", "c=1\n");
           return MergePropertiesFiles() == 0;
         }}}},
      {StoreWriter::kPropertyFile,
       {{"vospi.properties", [=] { return DRELPrefSetProperty(settings, "x", "1") == 0; }}}},
      {StoreWriter::kDriverStore, {{"-fs", [] { return RunHost("-fs 0 PN 1").result == 0; }}}},
  };
}

// While another process holds the lock, each writer of the store's own list waits for it a while
// (on the fast clock, no time), then gives up with a failure and leaves every file as it was. A
// writer added to the list without a case here fails.
TEST(StoreWriters, EachWaitsForTheStoresLock) {
  StartOnLab();
  const std::string copy = InstalledFile("agent.properties");
  const std::string settings = InstalledFile("vospi.properties");
  const std::map<StoreWriter, std::vector<WriterCase>> cases = WriterCases(settings);
  for (const StoreWriterRow& row : kStoreWriters) {
    ASSERT_TRUE(cases.contains(row.writer)) << "the " << row.name << " writer has no case";
  }
  WriteText(kAgentFile, "a=0\n");
  WriteText(copy, "a=0\n");
  const std::string before = ReadText(settings);
  const std::vector<std::string> store_before = StoreTexts();
  const int held = open(kStoreLockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
  for (const StoreWriterRow& row : kStoreWriters) {
    for (const auto& [what, write] : cases.at(row.writer)) {
      EXPECT_FALSE(write()) << row.name << ": " << what;
      EXPECT_EQ(ReadText(kAgentFile), "a=0\n") << what;
      EXPECT_EQ(ReadText(copy), "a=0\n") << what;
      EXPECT_EQ(ReadText(settings), before) << what;
      EXPECT_EQ(StoreTexts(), store_before) << what;
    }
  }
  close(held);
  for (const StoreWriterRow& row : kStoreWriters) {
    for (const auto& [what, write] : cases.at(row.writer)) {
      EXPECT_TRUE(write()) << row.name << ": " << what;
    }
  }
}

}  // namespace
}  // namespace kavu::test
