/*
 * Checks how many cores a run may use, judged by a cgroup's quota text, by the affinity of the
 * process and by a whole tree of cgroup files. The quota text goes straight to CoresOfQuota, while
 * the affinity test narrows this very process before it asks UsableCores. For the tree,
 * CgroupMachine writes membership, mounts and quotas to a temporary folder and hands their paths
 * to CoresAllowedBy. That call gets its core count as an argument, so its results depend neither
 * on the host nor on the affinity.
 */
#include "support/cores.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace kavu::test {
namespace {

TEST(UsableCores, ReadsTheQuotaOfACgroup) {
  // A part of a core counts as a whole one: 150000 / 100000 is 1.5 and gives 2, and 50000 / 100000
  // gives 1. A period of zero, a missing or extra field, or a word that is no number gives no
  // limit instead of an error.
  const struct {
    const char* cpu_max;
    std::optional<size_t> cores;
  } cases[] = {
      {"max 100000", std::nullopt}, {"400000 100000", 4},       {"150000 100000", 2},
      {"50000 100000", 1},          {"100000 0", std::nullopt}, {"", std::nullopt},
      {"max", std::nullopt},        {"x 100000", std::nullopt}, {"200000 100000 1", std::nullopt},
  };
  for (const auto& line : cases) EXPECT_EQ(CoresOfQuota(line.cpu_max), line.cores) << line.cpu_max;
}

// As under taskset: the runner would start a job for every core of the machine.
TEST(UsableCores, CountsOnlyTheCoresOfTheAffinity) {
  cpu_set_t set;
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  // Core 0 may be outside the allowed set, as in a container, and the kernel refuses a set without
  // any allowed core.
  int first = 0;
  while (!CPU_ISSET(first, &set)) ++first;
  CPU_ZERO(&set);
  CPU_SET(first, &set);
  ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
  EXPECT_EQ(UsableCores(), 1U);
}

// A machine's cgroup files, made in a folder of their own: what each hierarchy's mount and the
// process's membership say, and the quota files of each cgroup folder.
struct CgroupMachine {
  std::string folder;
  CgroupFiles files;

  CgroupMachine() {
    // mkdtemp writes the final name over the X's, so it needs a string that may be changed, and
    // the paths in `files` can be built only afterwards.
    std::string name = testing::TempDir() + "cgroupXXXXXX";
    folder = mkdtemp(name.data());
    files = {folder + "/cgroup", folder + "/mountinfo", folder + "/unified"};
  }
  ~CgroupMachine() { std::filesystem::remove_all(folder); }

  void Write(const std::string& name, const std::string& text) const {
    // A name may hold folders, as `unified/jobs/cpu.max` does, so its parents are made first.
    const std::filesystem::path path = folder + "/" + name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text << "\n";
  }
};

// The mounts of a host with both hierarchies (as a hybrid systemd host has them): the cpu
// controller of version 1 beside cpuacct, and the unified one without controllers.
std::string HybridMounts(const std::string& folder, const std::string& cpu_root = "/") {
  // The fourth field is the folder of the hierarchy that the mount shows, and the fifth is where
  // it is mounted. Only the last line has an optional field, `shared:9`, before the dash, so a
  // reader cannot count on fixed positions after it.
  return "33 32 0:30 " + cpu_root + " " + folder + "/cpu,cpuacct rw,relatime - cgroup cgroup " +
         "rw,cpu,cpuacct\n34 32 0:31 / " + folder + "/cpuset rw - cgroup cgroup rw,cpuset\n" +
         "42 32 0:39 / " + folder + "/unified rw,relatime shared:9 - cgroup2 cgroup2 rw";
}

TEST(UsableCores, ReadsTheQuotaOfVersion1AndOfEachCgroupAbove) {
  const struct {
    const char* case_name;
    const char* membership;
    const char* cpu_root;  // the folder of the hierarchy that the cpu controller's mount shows
    std::vector<std::pair<std::string, std::string>> files;
    // 8 is the count passed in below, so it means that no quota applied.
    size_t cores;
  } cases[] = {
      {"a quota of its own",
       "4:cpu,cpuacct:/jobs/build\n0::/",
       "/",
       {{"cpu,cpuacct/jobs/build/cpu.cfs_quota_us", "300000"},
        {"cpu,cpuacct/jobs/build/cpu.cfs_period_us", "100000"}},
       3},
      {"rounded up",
       "4:cpu,cpuacct:/jobs\n0::/",
       "/",
       {{"cpu,cpuacct/jobs/cpu.cfs_quota_us", "250000"},
        {"cpu,cpuacct/jobs/cpu.cfs_period_us", "100000"}},
       3},
      {"no limit of its own, one above",
       "4:cpu,cpuacct:/jobs/build\n0::/",
       "/",
       {{"cpu,cpuacct/jobs/build/cpu.cfs_quota_us", "-1"},
        {"cpu,cpuacct/jobs/build/cpu.cfs_period_us", "100000"},
        {"cpu,cpuacct/jobs/cpu.cfs_quota_us", "200000"},
        {"cpu,cpuacct/jobs/cpu.cfs_period_us", "100000"}},
       2},
      {"no limit anywhere",
       "4:cpu,cpuacct:/jobs\n0::/",
       "/",
       {{"cpu,cpuacct/jobs/cpu.cfs_quota_us", "-1"},
        {"cpu,cpuacct/jobs/cpu.cfs_period_us", "100000"},
        {"cpu,cpuacct/cpu.cfs_quota_us", "-1"},
        {"cpu,cpuacct/cpu.cfs_period_us", "100000"}},
       8},
      {"a container's mount shows its own cgroup as the root",
       "4:cpu,cpuacct:/docker/abc\n0::/",
       "/docker/abc",
       {{"cpu,cpuacct/cpu.cfs_quota_us", "100000"}, {"cpu,cpuacct/cpu.cfs_period_us", "100000"}},
       1},
      {"the smaller of both hierarchies",
       "4:cpu,cpuacct:/jobs\n0::/jobs",
       "/",
       {{"cpu,cpuacct/jobs/cpu.cfs_quota_us", "600000"},
        {"cpu,cpuacct/jobs/cpu.cfs_period_us", "100000"},
        {"unified/jobs/cpu.max", "500000 100000"}},
       5},
      {"another controller's quota is not the cpu's",
       "3:cpuset:/jobs\n4:cpu,cpuacct:/\n0::/",
       "/",
       {{"cpuset/jobs/cpu.cfs_quota_us", "100000"}, {"cpuset/jobs/cpu.cfs_period_us", "100000"}},
       8},
  };
  for (const auto& each : cases) {
    // A new machine for each case keeps one case's quota files from limiting the next.
    const CgroupMachine machine;
    machine.Write("cgroup", each.membership);
    machine.Write("mountinfo", HybridMounts(machine.folder, each.cpu_root));
    for (const auto& [name, text] : each.files) machine.Write(name, text);
    // With 600000 / 100000 in version 1 and 500000 / 100000 in the unified hierarchy, the limits
    // are 6 and 5, and 5 wins. A quota of -1 sets no limit, so the folder above decides.
    EXPECT_EQ(CoresAllowedBy(machine.files, 8), each.cores) << each.case_name;
  }
}

}  // namespace
}  // namespace kavu::test
