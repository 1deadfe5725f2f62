#include "support/cores.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string>

namespace kavu::test {
namespace {

constexpr char kCgroupOfProcess[] = "/proc/self/cgroup";
constexpr char kCgroupRoot[] = "/sys/fs/cgroup";
constexpr std::string_view kUnifiedPrefix = "0::";  // the line of the unified hierarchy
constexpr std::string_view kNoLimit = "max";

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

// The folder of the process's cgroup in the unified hierarchy, below the root.
std::optional<std::string> OwnCgroup() {
  std::ifstream file(kCgroupOfProcess);
  for (std::string line; std::getline(file, line);) {
    if (line.starts_with(kUnifiedPrefix)) return line.substr(kUnifiedPrefix.size());
  }
  return std::nullopt;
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

size_t UsableCores() {
  size_t cores = std::max<size_t>(1, AffinityCores());
  const auto own = OwnCgroup();
  if (!own) return cores;
  // A quota of any cgroup above holds for all that it holds.
  for (std::string folder = *own; folder.starts_with('/');) {
    if (const auto line = FirstLine(kCgroupRoot + folder + "/cpu.max")) {
      if (const auto allowed = CoresOfQuota(*line)) cores = std::min(cores, *allowed);
    }
    if (folder == "/") break;
    const size_t slash = folder.rfind('/');
    folder = slash == 0 ? "/" : folder.substr(0, slash);
  }
  return cores;
}

}  // namespace kavu::test
