/*
 * Runs a command in child processes under the sandbox and reduces the runs to one cost. Measure
 * calls RunOnce for each run, which forks, has Start replace the child with the sandbox program,
 * and collects its exit status and resource usage. An unexpected ending throws, so no figure comes
 * from a failed run.
 */
#include "measure.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include "sandbox/sandbox.h"

namespace kavu::bench {
namespace {

[[noreturn]] void Start(const Command& command) {
  const std::string box = ScratchFolder() + "/box-";
  // The stem names the box: "/x/luns-4096.json" gives "box-luns-4096", so runs on one machine file
  // share a box.
  const std::string name = std::filesystem::path(command.machine).stem();
  setenv("KAVU_BOX", (box + name).c_str(), 1);
  setenv("KAVU_MACHINE", command.machine.c_str(), 1);
  setenv("KAVU_FAST_CLOCK", "1", 1);
  dup2(open(command.input.c_str(), O_RDONLY), STDIN_FILENO);
  dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);

  std::vector<std::string> words = command.words;
  words.insert(words.begin(), sandbox::BuildFolder() + "/bin/sandbox");
  std::vector<char*> arguments;
  // Pointers are taken only after the insertion above, which moves the strings.
  for (std::string& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);
  execv(arguments[0], arguments.data());
  // Reached only if execv fails; the abort signal makes WIFEXITED false in the parent.
  std::abort();
}

Cost RunOnce(const Command& command, int expected_status) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t process = fork();
  if (process == 0) Start(command);
  int status = 0;
  rusage usage = {};
  wait4(process, &status, 0, &usage);
  const std::chrono::duration<double> time = std::chrono::steady_clock::now() - start;

  if (!WIFEXITED(status) || WEXITSTATUS(status) != expected_status) {
    std::string line;
    for (const std::string& word : command.words) line += word + " ";
    throw std::runtime_error(line + "ended with the wait status " + std::to_string(status));
  }
  // Linux counts ru_maxrss in kilobytes, so 2,048 becomes 2,097,152 bytes.
  return {.seconds = time.count(), .peak_bytes = 1024.0 * usage.ru_maxrss};
}

}  // namespace

Cost Measure(const Command& command) {
  RunOnce(command, command.warming_status.value_or(command.expected_status));
  Cost total = RunOnce(command, command.expected_status);
  // Starts at 1 because one measured run is done: runs = 1 starts two processes, warming included.
  for (int run = 1; run < command.runs; ++run) {
    const Cost cost = RunOnce(command, command.expected_status);
    total.seconds = std::min(total.seconds, cost.seconds);
    total.peak_bytes = std::max(total.peak_bytes, cost.peak_bytes);
  }
  return total;
}

std::string ScratchFolder() { return sandbox::BuildFolder() + "/bench-scratch"; }

}  // namespace kavu::bench
