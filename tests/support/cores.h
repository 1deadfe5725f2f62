// How many cores the tests may use: those of the process's affinity, as few as its CPU quota
// allows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kavu::test {

// The cores that a cgroup's cpu.max ("<quota> <period>", or "max <period>") allows, rounded up;
// nothing for no limit or a line that is not one.
std::optional<size_t> CoresOfQuota(std::string_view cpu_max);

// Where the process's cgroups are told: its membership (/proc/self/cgroup), the mounts that show
// where each hierarchy stands, and the root of the unified one when no mount names it.
struct CgroupFiles {
  std::string membership = "/proc/self/cgroup";
  std::string mounts = "/proc/self/mountinfo";
  std::string unified_root = "/sys/fs/cgroup";
};

// No more than `cores`, nor than the quota of the process's cgroup and of each cgroup above it,
// in the unified hierarchy (cpu.max) and in the cpu controller's of version 1
// (cpu.cfs_quota_us over cpu.cfs_period_us, -1 for no limit).
size_t CoresAllowedBy(const CgroupFiles& files, size_t cores);

// The cores of the affinity, within the quotas; at least one.
size_t UsableCores();

}  // namespace kavu::test
