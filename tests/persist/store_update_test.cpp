// A change of the store either happens whole or leaves every file as it was, whichever device call
// fails on the way.
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <map>
#include <optional>

#include "cli/command_line.h"
#include "failover/file_changes.h"
#include "fixture.h"
#include "support/interrupt.h"

namespace kavu::test {
namespace {

std::string ModuleFile() {
  utsname system{};
  uname(&system);
  return Format("/lib/modules/%s/kernel/drivers/scsi/mxa2xxx/mxa2xxx_conf.ko", system.release);
}

// Every file that a change of the store may touch, and what it holds; nothing for one that is
// missing.
using Files = std::map<std::string, std::optional<std::string>>;

Files ReadFiles() {
  Files files;
  for (const std::string& path :
       {ModuleFile(), std::string("/etc/mxa2xxx.conf"), std::string("/etc/mxa2xxx.conf.bak"),
        std::string("/etc/modprobe.conf")}) {
    files[path] = Exists(path) ? std::optional(ReadText(path)) : std::nullopt;
  }
  return files;
}

void WriteFiles(const Files& files) {
  for (const auto& [path, text] : files) {
    if (text) {
      WriteText(path, *text);
    } else {
      unlink(path.c_str());
    }
  }
}

// The calls of `line` after its discovery, which `like` makes too, as fault rules that each fail
// one of them.
std::vector<std::string> FaultsOf(const std::string& line, const std::string& like,
                                  const Files& start) {
  ForgetDeviceCalls();
  RunHost(like);
  const std::vector<std::string> discovery = DeviceCalls();
  WriteFiles(start);
  ForgetDeviceCalls();
  RunHost(line);
  const std::vector<std::string> calls = DeviceCalls();
  size_t common = 0;
  while (common < calls.size() && common < discovery.size() && calls[common] == discovery[common]) {
    ++common;
  }
  std::map<std::string, int> seen;
  std::vector<std::string> faults;
  for (size_t index = 0; index < calls.size(); ++index) {
    const std::string name = calls[index].substr(0, calls[index].find(' '));
    const int nth = ++seen[name];
    // The last calls that the two share may already be the command's own.
    if (index + 3 >= common) faults.push_back(Format("%s nth=%d", name.c_str(), nth));
  }
  return faults;
}

struct StoreUpdate {
  std::string line;
  std::string success;        // a text of the clean run
  std::string like = "-t 0";  // discovers as the line does, and changes nothing
};

void PrintTo(const StoreUpdate& update, std::ostream* stream) { *stream << update.line; }

class StoreUpdates : public testing::TestWithParam<StoreUpdate> {};

INSTANTIATE_TEST_SUITE_P(
    Commands, StoreUpdates,
    testing::Values(StoreUpdate{"-p 0 bind all", "Configuration saved on HBA 0"},
                    StoreUpdate{"-p 0" + Binding(1, 4), "Configuration saved on HBA 0"},
                    StoreUpdate{"-p 0 unbind" + Node(3), "Configuration changed on HBA 0"},
                    StoreUpdate{"-p 0 unbind all", "Configuration changed on HBA 0"},
                    StoreUpdate{"-m 0" + Names(3) + " 1 0", "LUN persistent data saved"},
                    StoreUpdate{"-m 0 unselect all", "LUN persistent data saved"},
                    StoreUpdate{"-fs 0 BP 1", "The commit operation completed", "-g"}));

// Each call of the command fails once, in turn with a status that the device layer retries and with
// one that it does not.
TEST_P(StoreUpdates, FailWholeOrSucceedWhole) {
  const auto& [line, success, like] = GetParam();
  UseDisks();
  Do("-p 0" + Binding(3, 7));
  const Files start = ReadFiles();
  const Outcome clean = RunHost(line);
  ASSERT_EQ(clean.result, 0) << clean;
  ASSERT_TRUE(clean.Says(success)) << clean;
  const Files changed = ReadFiles();
  ASSERT_NE(changed, start);

  WriteFiles(start);
  const std::vector<std::string> faults = FaultsOf(line, like, start);
  ASSERT_GT(faults.size(), 5u);
  for (size_t index = 0; index < faults.size(); ++index) {
    const std::string fault = faults[index] + (index % 2 == 0 ? " status=0x20000070" : "");
    WriteFiles(start);
    InjectFault(fault);
    const Outcome run = RunHost(line);
    InjectFault("");
    const Files after = ReadFiles();
    if (run.result == 0) {
      EXPECT_EQ(after, changed) << fault << run;
    } else {
      EXPECT_EQ(after, start) << fault << run;
      EXPECT_FALSE(run.Says(success)) << fault << run;
      // Nor does any step of it claim to have saved what was put back.
      EXPECT_FALSE(run.Says("have been saved")) << fault << run;
    }
  }
}

// What an open update keeps beside the store, until it ends.
constexpr char kUndoFile[] = "/etc/.kavu.store.undo";

// Runs `line` in a child of this process, which a signal ends at the `nth` sync of a file. False
// when the line ran to its end first.
bool SignalledAtSync(const std::string& line, int nth) {
  constexpr int kRanToTheEnd = 77;
  const pid_t child = fork();
  if (child == 0) {
    close(STDIN_FILENO);
    RaiseInSync(SIGTERM, nth);
    ProcessLine(line);
    _exit(kRanToTheEnd);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return !WIFEXITED(status) || WEXITSTATUS(status) != kRanToTheEnd;
}

// A kill at any call of the command, or a signal at any sync of a file, leaves the old store or the
// new one: the signal puts the old one back itself, and the next command does what a kill left.
TEST_P(StoreUpdates, AKillOrASignalAnywhereLeavesTheOldStoreOrTheNew) {
  const auto& [line, success, like] = GetParam();
  constexpr int kMostSyncs = 200;
  UseDisks();
  Do("-p 0" + Binding(3, 7));
  const Files start = ReadFiles();
  ASSERT_EQ(RunHost(line).result, 0);
  const Files changed = ReadFiles();
  const auto expect_old_or_new = [&](const std::string& how) {
    const Files after = ReadFiles();
    EXPECT_TRUE(after == start || after == changed) << how;
    EXPECT_FALSE(Exists(kUndoFile)) << how;
  };

  WriteFiles(start);
  for (const std::string& fault : FaultsOf(line, like, start)) {
    WriteFiles(start);
    InjectFault(fault + " die");
    RunHost(line);
    InjectFault("");
    RunHost(like);
    expect_old_or_new(fault);
  }
  int nth = 1;
  for (; nth < kMostSyncs; ++nth) {
    WriteFiles(start);
    if (!SignalledAtSync(line, nth)) break;
    expect_old_or_new(Format("a signal at sync %d", nth));
  }
  EXPECT_LT(nth, kMostSyncs);
}

// An update inside another joins it: the outer one keeps the inner one's files or puts them back.
TEST(StoreUpdate, AnInnerUpdateJoinsTheOuterOne) {
  constexpr char kPath[] = "/etc/mxa2xxx.conf";
  const struct {
    bool inner_kept;
    bool outer_kept;
    const char* left;
  } kCases[] = {
      {false, false, "old"}, {true, false, "old"}, {false, true, "new"}, {true, true, "new"}};
  for (const auto& [inner_kept, outer_kept, left] : kCases) {
    SCOPED_TRACE(testing::Message() << inner_kept << outer_kept);
    WriteText(kPath, "old");
    {
      StoreUpdateScope outer;
      {
        StoreUpdateScope inner;
        FileChanges changes;
        ASSERT_TRUE(ReplaceStoreFile(kPath, ByteView::OfText("new"), changes));
        if (inner_kept) inner.Keep();
      }
      EXPECT_EQ(ReadText(kPath), "new");
      EXPECT_TRUE(Exists(kUndoFile));
      if (outer_kept) outer.Keep();
    }
    EXPECT_EQ(ReadText(kPath), left);
    EXPECT_FALSE(Exists(kUndoFile));
  }
}

// The driver would not see a change whose module lists were not rebuilt: without a depmod that may
// run and succeeds, the command fails, names it, and leaves the store as it was.
TEST_P(StoreUpdates, FailWithoutDepmod) {
  const auto& [line, success, like] = GetParam();
  constexpr char kDepmod[] = "/usr/sbin/depmod";
  const std::string recorder = ReadText(kDepmod);
  const struct {
    const char* how;
    std::function<void()> spoil;
    std::string error;
  } kCases[] = {
      {"missing", [&] { unlink(kDepmod); },
       "Error: Unable to run /usr/sbin/depmod: it is missing!"},
      {"group-writable", [&] { chmod(kDepmod, 0775); },
       "Error: Unable to run /usr/sbin/depmod: /usr/sbin/depmod may be written by others!"},
      {"failing", [&] { WriteText(kDepmod, recorder + "exit 3\n"); },
       "Error: /usr/sbin/depmod -a failed (exit status 3)!"},
  };
  UseDisks();
  Do("-p 0" + Binding(3, 7));
  const Files start = ReadFiles();
  for (const auto& [how, spoil, error] : kCases) {
    spoil();
    const Outcome run = RunHost(line);
    WriteText(kDepmod, recorder);
    chmod(kDepmod, 0755);
    EXPECT_NE(run.result, 0) << how << run;
    EXPECT_THAT(run.err, testing::HasSubstr(error)) << how << run;
    EXPECT_FALSE(run.Says(success)) << how << run;
    EXPECT_EQ(ReadFiles(), start) << how << run;
  }
}

TEST(StoreUpdate, ATargetThatDiscoveryCouldNotReadKeepsItsPlaceInTheIds) {
  UseDisks();
  InjectFault("ZDGetDiscTargetProperty port=0 nth=1 status=0x20000070");
  const Outcome run = RunHost("-p 0 bind all");
  InjectFault("");
  EXPECT_EQ(run.result, 0) << run;
  EXPECT_EQ(BoundIds(), "0 1 2");
}

TEST(StoreUpdate, ASecondWriteThatFailsPutsTheFirstBack) {
  UseDisks();
  Do("-p 0" + Binding(3, 7));
  const Files start = ReadFiles();
  ForgetDeviceCalls();
  // The last instance lookup of a save chooses the store for its second write.
  Do("-p 0 bind all");
  const size_t lookups = CallsWith("cvapi_get_api_inst_by_handle", "port=0");
  WriteFiles(start);
  const size_t programs = ProgramRuns().size();
  InjectFault(Format("cvapi_get_api_inst_by_handle port=0 nth=%zu status=0x20000070", lookups));
  const Outcome run = RunHost("-p 0 bind all");
  InjectFault("");
  EXPECT_EQ(run.result, -1) << run;
  EXPECT_TRUE(run.Says("Unable to save persistent binding configuration on HBA 0")) << run;
  EXPECT_EQ(ReadFiles(), start);
  // The first write ran depmod, and so did putting it back, as the module changed twice.
  EXPECT_EQ(ProgramRuns().size(), programs + 2);
  EXPECT_EQ(BoundIds(), "- - 7");
}

TEST(StoreUpdate, APortThatCouldNotBeBoundFailsTheCommandForAllPorts) {
  UseDisks();
  Do("-g");
  const Files start = ReadFiles();
  ForgetDeviceCalls();
  Do("-p all bind all");
  WriteFiles(start);
  // From the first of the reads of port 0's three targets that binding makes, its last reads.
  const size_t reads = CallsWith("ZDGetDiscTargetProperty", "port=0");
  InjectFault(Format("ZDGetDiscTargetProperty port=0 from=%zu status=0x20000070", reads - 2));
  const Outcome run = RunHost("-p all bind all");
  InjectFault("");
  EXPECT_NE(run.result, 0) << run;
  EXPECT_TRUE(run.Says("Unable to save persistent binding configuration on HBA 0")) << run;
  EXPECT_TRUE(run.Says("Configuration saved on HBA 1")) << run;
  EXPECT_EQ(BoundIds(), "");
  EXPECT_EQ(BoundIds(1), "0 1 2");
}

}  // namespace
}  // namespace kavu::test
