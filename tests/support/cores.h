// How many cores the tests may use: those of the process's affinity, as few as its CPU quota
// allows.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace kavu::test {

// The cores that a cgroup's cpu.max ("<quota> <period>", or "max <period>") allows, rounded up;
// nothing for no limit or a line that is not one.
std::optional<size_t> CoresOfQuota(std::string_view cpu_max);

// The cores of the affinity, and no more than the quota of the process's cgroup and of each cgroup
// above it allow; at least one.
size_t UsableCores();

}  // namespace kavu::test
