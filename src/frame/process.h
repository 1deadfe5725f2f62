// Other programs. No shell is involved, so an argument is never interpreted.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kavu {

struct RunOptions {
  bool discard_output = false;  // both standard output and standard error
  std::string directory = {};   // to run in; empty for ours
};

// Runs a program, looked up in PATH unless its name has a slash, and waits for it.
// Its wait status, which is 0 on success; nothing when it could not be started.
std::optional<int> RunProgram(const std::vector<std::string>& command,
                              const RunOptions& options = {});

// Has strongSwan reload its settings. The wait status of swanctl, or -1 without it.
int CoreRestartStrongSwanService();

}  // namespace kavu
