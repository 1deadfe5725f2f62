#include "frame/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "frame/files.h"
#include "frame/log.h"
#include "frame/scope_guard.h"

namespace kavu {
namespace {

// The program is not to inherit our blocked signals, nor that we ignore SIGPIPE.
void RestoreSignals(posix_spawnattr_t& attributes) {
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

std::optional<pid_t> Start(std::vector<std::string> command, const RunOptions& options) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  const ScopeGuard release([&] {
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  });

  RestoreSignals(attributes);
  if (options.discard_output) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  if (!options.directory.empty() &&
      posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str()) != 0) {
    return std::nullopt;
  }

  std::vector<char*> words;
  for (std::string& word : command) words.push_back(word.data());
  words.push_back(nullptr);
  pid_t child;
  if (posix_spawnp(&child, words[0], &actions, &attributes, words.data(), environ) != 0) {
    return std::nullopt;
  }
  return child;
}

}  // namespace

std::optional<int> RunProgram(const std::vector<std::string>& command, const RunOptions& options) {
  if (command.empty()) return std::nullopt;
  std::fflush(stdout);
  const auto child = Start(command, options);
  if (!child) return std::nullopt;
  int status = 0;
  while (waitpid(*child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return status;
}

int CoreRestartStrongSwanService() {
  const std::string tool = "/usr/sbin/swanctl";
  int status = -1;
  if (CoreGetFilePermission(tool, kAccessExecute) == kAccessExecute) {
    status = RunProgram({tool, "--reload-settings"}, {.discard_output = true}).value_or(-1);
  }
  CoreTrace("CoreRestartStrongSwanService: return %d", status);
  return status;
}

}  // namespace kavu
