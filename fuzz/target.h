// Registration of fuzz targets: each file of targets adds its own rows, so no shared table grows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/bytes.h"

namespace kavu::fuzz {

struct Target {
  std::string_view name;
  void (*run)(ByteView input);
  const char* machine = nullptr;  // for a target that talks to the simulator
  // The functions, by name and blank-separated, where the target's format is read: its kept
  // inputs must reach each of them, which `fuzz/run --coverage` checks.
  std::string_view reaches = {};
};

// The target that KAVU_FUZZ_TARGET names; the process ends when there is none.
const Target& ChosenTarget();

// The registered target of that name, or null.
const Target* RegisteredTarget(std::string_view name);
std::vector<const Target*> RegisteredTargets();
// Every target, those of this file's list and those registered.
std::vector<const Target*> AllTargets();

// A static one of these registers a target before main.
struct Registration {
  explicit Registration(Target target);
};

// Stops the process at once, so that libFuzzer keeps the input: what a reader promised did not
// hold.
[[noreturn]] void Broken(const char* promise);

// A private folder for files that are replaced whole, which a memory file cannot be. It is in
// memory where it can be, since a replacement is synced, and it goes at exit.
const std::string& ScratchFolder();

// Writes `bytes` to the file at `path` as they are, without the sync of a replacement.
void PutFile(const std::string& path, ByteView bytes);

// The path of a file in memory that holds `bytes` until the next call with the same `slot`.
std::string FileWith(ByteView bytes, int slot = 0);

}  // namespace kavu::fuzz
