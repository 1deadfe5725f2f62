#include "frame/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "frame/console.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/scope_guard.h"
#include "frame/trusted_file.h"

namespace kavu {
namespace {

// A program sees only these; TERM is passed on for the terminal's programs.
constexpr char kProgramSearchPath[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
constexpr char kPassedOn[] = "TERM";

// Whether a program may run: the name to run it by, or why it is not run.
struct ProgramCheck {
  std::optional<std::string> name;
  std::string refusal;
  bool untrusted = false;  // another user could change it
};

struct ProgramChecks {
  std::once_flag once;
  std::array<ProgramCheck, std::size(kProgramPlaces)> programs = {};
  std::array<std::atomic<bool>, std::size(kProgramPlaces)> told = {};  // its refusal was said
};
ProgramChecks checks;

// The program, every folder above it and every link on the way may be changed by root or this user
// alone, or whoever may change them chooses what root runs.
ProgramCheck CheckProgram(const std::string& path) {
  const FileTrust trust = CheckFileTrust(Place::kProgram, path);
  if (trust.untrusted) {
    return {.name = {}, .refusal = UntrustedText(*trust.untrusted), .untrusted = true};
  }
  struct stat status;
  if (stat(trust.name.c_str(), &status) != 0) return {.name = {}, .refusal = "it is missing"};
  if (!S_ISREG(status.st_mode) || access(trust.name.c_str(), X_OK) != 0) {
    return {.name = {}, .refusal = "it is not an executable regular file"};
  }
  return {.name = trust.name, .refusal = {}};
}

constexpr size_t IndexOf(Program program) { return static_cast<size_t>(program); }

constexpr bool InOrder() {
  for (size_t row = 0; row < std::size(kProgramPlaces); ++row) {
    if (IndexOf(kProgramPlaces[row].program) != row) return false;
  }
  return true;
}
static_assert(InOrder(), "each program's row is at its index");

std::vector<std::string> ProgramEnvironment() {
  std::vector<std::string> environment = {kProgramSearchPath};
  if (const char* value = std::getenv(kPassedOn)) {
    environment.push_back(std::string(kPassedOn) + "=" + value);
  }
  return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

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

  std::vector<char*> words = Pointers(command);
  std::vector<std::string> environment = ProgramEnvironment();
  std::vector<char*> variables = Pointers(environment);
  pid_t child;
  if (posix_spawn(&child, words[0], &actions, &attributes, words.data(), variables.data()) != 0) {
    return std::nullopt;
  }
  return child;
}

std::optional<int> RunCommand(const std::vector<std::string>& command, const RunOptions& options) {
  if (command.empty() || !command.front().starts_with('/')) return std::nullopt;
  std::fflush(stdout);
  const auto child = Start(command, options);
  if (!child) return std::nullopt;
  int status = 0;
  while (waitpid(*child, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return status;
}

std::optional<int> RunAt(const std::string& path, const std::vector<std::string>& arguments,
                         const RunOptions& options) {
  std::vector<std::string> command = {path};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(command, options);
}

}  // namespace

const ProgramPlace& PlaceOf(Program program) { return kProgramPlaces[IndexOf(program)]; }

const ProgramPlace* FindProgram(std::string_view name_or_path) {
  const auto row = std::ranges::find_if(kProgramPlaces, [&](const ProgramPlace& place) {
    return name_or_path == place.name || name_or_path == place.path;
  });
  return row == std::end(kProgramPlaces) ? nullptr : row;
}

void CheckPrograms() {
  std::call_once(checks.once, [] {
    for (const ProgramPlace& place : kProgramPlaces) {
      ProgramCheck& check = checks.programs[IndexOf(place.program)];
      check = CheckProgram(place.path);
      if (!check.name)
        CoreTrace("CheckPrograms: %s is not run: %s.", place.path, check.refusal.c_str());
    }
  });
}

bool IsProgramUsable(Program program) {
  CheckPrograms();
  return checks.programs[IndexOf(program)].name.has_value();
}

void ReportUnusableProgram(Program program) {
  CheckPrograms();
  ReportUnusableProgram(PlaceOf(program).path, checks.programs[IndexOf(program)].refusal);
}

void ReportUnusableProgram(const std::string& path, const std::string& refusal) {
  DrelPrint(kLogError, "Unable to run %s: %s!\n", path.c_str(), refusal.c_str());
}

std::optional<int> RunProgram(Program program, const std::vector<std::string>& arguments,
                              const RunOptions& options) {
  CheckPrograms();
  const ProgramCheck& check = checks.programs[IndexOf(program)];
  if (check.name) return RunAt(*check.name, arguments, options);
  // A missing program is common and its callers say what is left undone; a planted one is named.
  if (check.untrusted && !checks.told[IndexOf(program)].exchange(true)) {
    ReportUnusableProgram(program);
  }
  return std::nullopt;
}

std::optional<int> RunCheckedProgram(const std::string& path,
                                     const std::vector<std::string>& arguments,
                                     const RunOptions& options) {
  const ProgramCheck check = path.starts_with('/')
                                 ? CheckProgram(path)
                                 : ProgramCheck{.name = {}, .refusal = "it is no absolute path"};
  if (!check.name) {
    ReportUnusableProgram(path, check.refusal);
    return std::nullopt;
  }
  return RunAt(*check.name, arguments, options);
}

int CoreRestartStrongSwanService() {
  const std::optional<int> status =
      RunProgram(Program::kSwanctl, {"--reload-settings"}, {.discard_output = true});
  CoreTrace("CoreRestartStrongSwanService: return %d", status.value_or(-1));
  return status.value_or(-1);
}

}  // namespace kavu
