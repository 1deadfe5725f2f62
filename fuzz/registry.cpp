#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "target.h"

namespace kavu::fuzz {
namespace {

std::vector<Target>& Registered() {
  static std::vector<Target> targets;
  return targets;
}

}  // namespace

Registration::Registration(Target target) { Registered().push_back(target); }

std::vector<const Target*> RegisteredTargets() {
  std::vector<const Target*> targets;
  for (const Target& target : Registered()) targets.push_back(&target);
  return targets;
}

const Target* RegisteredTarget(std::string_view name) {
  for (const Target& target : Registered()) {
    if (target.name == name) return &target;
  }
  return nullptr;
}

void Broken(const char* promise) {
  std::fprintf(stderr, "fuzzer: broken promise: %s\n", promise);
  std::abort();
}

const std::string& ScratchFolder() {
  static const std::string folder = [] {
    std::string pattern =
        access("/dev/shm", W_OK) == 0 ? "/dev/shm/kavu-fuzz-XXXXXX" : "/tmp/kavu-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  static const bool removed_at_exit =
      std::atexit([] { std::filesystem::remove_all(ScratchFolder()); }) == 0;
  (void)removed_at_exit;
  return folder;
}

void PutFile(const std::string& path, ByteView bytes) {
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (file < 0 || write(file, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      close(file) != 0) {
    std::abort();
  }
}

std::string FileWith(ByteView bytes, int slot) {
  static std::array<int, 4> files = {-1, -1, -1, -1};
  int& file = files.at(slot);
  if (file < 0) file = memfd_create("input", 0);
  if (file < 0 || ftruncate(file, 0) != 0 ||
      pwrite(file, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    std::abort();
  }
  return "/proc/self/fd/" + std::to_string(file);
}

}  // namespace kavu::fuzz
