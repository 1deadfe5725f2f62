#include "support/cores.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace kavu::test {
namespace {

constexpr std::string_view kNoLimit = "max";
constexpr std::string_view kNoLimitOfVersion1 = "-1";
constexpr std::string_view kUnifiedType = "cgroup2";
constexpr std::string_view kVersion1Type = "cgroup";
constexpr std::string_view kCpuController = "cpu";
constexpr std::string_view kMountFieldsEnd = "-";  // ends the optional fields of a mount's line

std::optional<size_t> Number(std::string_view text) {
  size_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return number;
}

std::optional<std::string> FirstLine(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  return line;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::istringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
  return parts;
}

bool Names(const std::string& list, std::string_view name) {
  const std::vector<std::string> names = Split(list, ',');
  return std::ranges::find(names, name) != names.end();
}

// A hierarchy that holds the process: where it is mounted, and the process's folder in it.
struct Hierarchy {
  std::string mount_point;
  std::string folder;  // begins with '/'
};

// The process's folder in the unified hierarchy ("0::<folder>"), or in the one of version 1 whose
// controllers include the cpu's ("<id>:cpu,cpuacct:<folder>").
std::optional<std::string> MemberFolder(const CgroupFiles& files, bool unified) {
  std::ifstream file(files.membership);
  for (std::string line; std::getline(file, line);) {
    const size_t first = line.find(':');
    const size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const bool matches = unified ? line.starts_with("0::") && controllers.empty()
                                 : Names(controllers, kCpuController);
    if (matches) return line.substr(second + 1);
  }
  return std::nullopt;
}

// The mount of that hierarchy, and the folder that it shows as its root.
struct Mount {
  std::string root;
  std::string point;
};
std::optional<Mount> MountOf(const CgroupFiles& files, bool unified) {
  std::ifstream file(files.mounts);
  for (std::string line; std::getline(file, line);) {
    const std::vector<std::string> fields = Split(line, ' ');
    const auto end = std::ranges::find(fields, kMountFieldsEnd);
    if (fields.size() < 5 || fields.end() - end < 4) continue;
    const std::string& type = end[1];
    const bool matches =
        unified ? type == kUnifiedType : type == kVersion1Type && Names(end[3], kCpuController);
    if (matches) return Mount{fields[3], fields[4]};
  }
  return std::nullopt;
}

std::optional<Hierarchy> FindHierarchy(const CgroupFiles& files, bool unified) {
  const auto folder = MemberFolder(files, unified);
  if (!folder || !folder->starts_with('/')) return std::nullopt;
  const auto mount = MountOf(files, unified);
  if (!mount) {
    if (!unified) return std::nullopt;
    return Hierarchy{files.unified_root, *folder};
  }
  // A mount of a folder within the hierarchy (as in a container) shows it as its root.
  std::string below = *folder;
  if (mount->root != "/" && below.starts_with(mount->root))
    below = below.substr(mount->root.size());
  if (below.empty()) below = "/";
  return Hierarchy{mount->point, below};
}

// The cgroup's own folder, then each above it, up to the root of the hierarchy.
void ForEachUpward(const Hierarchy& hierarchy,
                   const std::function<void(const std::string&)>& visit) {
  for (std::string folder = hierarchy.folder; folder.starts_with('/');) {
    visit(hierarchy.mount_point + (folder == "/" ? "" : folder));
    if (folder == "/") break;
    const size_t slash = folder.rfind('/');
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
}

std::optional<size_t> UnifiedQuota(const std::string& folder) {
  const auto line = FirstLine(folder + "/cpu.max");
  return line ? CoresOfQuota(*line) : std::nullopt;
}

std::optional<size_t> Version1Quota(const std::string& folder) {
  const auto quota = FirstLine(folder + "/cpu.cfs_quota_us");
  const auto period = FirstLine(folder + "/cpu.cfs_period_us");
  if (!quota || !period) return std::nullopt;
  return CoresOfQuota((*quota == kNoLimitOfVersion1 ? std::string(kNoLimit) : *quota) + " " +
                      *period);
}

size_t AffinityCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<size_t>(sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace

std::optional<size_t> CoresOfQuota(std::string_view cpu_max) {
  const size_t blank = cpu_max.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  const std::string_view quota = cpu_max.substr(0, blank);
  const auto period = Number(cpu_max.substr(blank + 1));
  if (quota == kNoLimit || !period || *period == 0) return std::nullopt;
  const auto allowed = Number(quota);
  if (!allowed) return std::nullopt;
  return std::max<size_t>(1, (*allowed + *period - 1) / *period);
}

size_t CoresAllowedBy(const CgroupFiles& files, size_t cores) {
  using Quota = std::optional<size_t> (*)(const std::string&);
  const struct {
    bool unified;
    Quota quota;
  } kinds[] = {{true, UnifiedQuota}, {false, Version1Quota}};
  for (const auto& kind : kinds) {
    const auto hierarchy = FindHierarchy(files, kind.unified);
    if (!hierarchy) continue;
    // A quota of any cgroup above holds for all that it holds.
    ForEachUpward(*hierarchy, [&](const std::string& folder) {
      if (const auto allowed = kind.quota(folder)) cores = std::min(cores, *allowed);
    });
  }
  return cores;
}

size_t UsableCores() { return CoresAllowedBy({}, std::max<size_t>(1, AffinityCores())); }

}  // namespace kavu::test
