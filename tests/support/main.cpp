// Runs each test in a process and a sandbox of its own, several at a time. A repeated test starts
// afresh each time, in a new sandbox, as a test that changes its machine must.
//
//   kavu_tests [--jobs=N] [--times=FILE] [--gtest_filter=PATTERN[:PATTERN...]]
//              [--gtest_repeat=COUNT]
//
// By default a third more jobs run than there are cores that the process may use (its affinity,
// within its CPU quota). --times appends the seconds that each test took, its name, and the
// processor seconds of it and of what it waited for, to FILE. The tests that tests/durations.txt
// names as long start first, the longest first, so that the run does not end with a few cores busy
// with them and the rest idle.
#include <fcntl.h>
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "sandbox/sandbox.h"
#include "support/box.h"
#include "support/cores.h"

namespace kavu::test {
namespace {

namespace fs = std::filesystem;

// A guard against a test that hangs, far above what any of them needs.
constexpr unsigned kTestTimeoutSeconds = 600;

// The runner opens the log, so that a test's output outlives its folder should something remove
// the box under a running test.
struct Job {
  std::string name;
  fs::path box;
  int log = -1;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Where the times of the tests go, if anywhere.
FILE* times = nullptr;

// The signal that interrupted the run, if one did.
volatile sig_atomic_t interruption = 0;

void NoteInterruption(int signal) { interruption = signal; }

// A test runs in a group of its own, which the terminal's interrupt does not reach: the runner ends
// the tests itself, and removes their folders, which no ordinary removal could.
void CatchInterruptions() {
  struct sigaction action = {};
  action.sa_handler = NoteInterruption;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool Selected(const std::string& name) {
  std::istringstream patterns(GTEST_FLAG_GET(filter));
  for (std::string pattern; std::getline(patterns, pattern, ':');) {
    if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
  }
  return false;
}

// The seconds that the tests take, as tests/durations.txt gives them: by name, and by patterns,
// the first that matches, for the tests that no line names.
struct Durations {
  std::unordered_map<std::string, double> named;
  std::vector<std::pair<std::string, double>> patterns;
};

Durations KnownDurations() {
  Durations durations;
  std::ifstream file(sandbox::SourceFolder() + "/tests/durations.txt");
  for (std::string line; std::getline(file, line);) {
    std::istringstream fields(line);
    double seconds = 0;
    std::string pattern;
    if (line.starts_with("#") || !(fields >> seconds >> pattern)) continue;
    if (pattern.find_first_of("*?[") == std::string::npos) {
      durations.named.emplace(pattern, seconds);
    } else {
      durations.patterns.emplace_back(pattern, seconds);
    }
  }
  return durations;
}

double ExpectedSeconds(const Durations& durations, const std::string& name) {
  if (const auto found = durations.named.find(name); found != durations.named.end()) {
    return found->second;
  }
  for (const auto& [pattern, seconds] : durations.patterns) {
    if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return seconds;
  }
  return 0;
}

// The longest first; the others keep their order.
void StartLongestFirst(std::vector<std::string>& names) {
  const Durations durations = KnownDurations();
  std::vector<std::pair<double, std::string>> timed;
  for (std::string& name : names) timed.emplace_back(ExpectedSeconds(durations, name), name);
  std::stable_sort(timed.begin(), timed.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < names.size(); ++i) names[i] = std::move(timed[i].second);
}

std::vector<std::string> SelectedTests() {
  std::vector<std::string> names;
  const auto& all = *testing::UnitTest::GetInstance();
  for (int i = 0; i < all.total_test_suite_count(); ++i) {
    const auto& suite = *all.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
      if (Selected(name)) names.push_back(name);
    }
  }
  return names;
}

// A shell starts a background job with SIGINT and SIGQUIT ignored, nohup ignores SIGHUP, and a
// supervisor may block signals. The library keeps an ignored signal ignored, and so would the hosts
// that a test starts: each test begins with every signal at its default and none blocked.
void ResetSignals() {
  for (int number = 1; number < SIGRTMIN; ++number) signal(number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void RunInSandbox(const Job& job) {
  setpgid(0, 0);
  ResetSignals();
  alarm(kTestTimeoutSeconds);
  dup2(open("/dev/null", O_RDONLY), STDIN_FILENO);
  dup2(job.log, STDOUT_FILENO);
  dup2(job.log, STDERR_FILENO);
  close(job.log);

  sandbox::SelectMachine("lab");
  sandbox::Enter(job.box);
  fs::current_path(job.box / "home");
  setenv("KAVU_FAST_CLOCK", "1", 1);
  setenv("KAVU_CALL_LOG", (job.box / "calls.log").c_str(), 1);
  unsetenv("KAVU_FAULT");

  GTEST_FLAG_SET(filter, job.name);
  GTEST_FLAG_SET(repeat, 1);
  std::exit(RUN_ALL_TESTS());
}

// The overlays leave work folders behind that not even their owner may enter.
void RemoveBox(const fs::path& box) {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(box / "work", ignored)) {
    fs::permissions(entry, fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(box, ignored);
}

// Waits for one running test to end, and prints its output when it failed. What the test left
// running is ended while the test is still a zombie: until it is reaped, no new process can take
// its number, and with it the number of its group.
bool FinishOne(std::map<pid_t, Job>& running) {
  siginfo_t ended = {};
  if (waitid(P_ALL, 0, &ended, WEXITED | WNOWAIT) != 0) return false;
  const pid_t process = ended.si_pid;
  kill(-process, SIGKILL);
  int status = 0;
  rusage usage = {};
  wait4(process, &status, 0, &usage);
  const Job job = running.extract(process).mapped();
  if (times != nullptr) {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - job.start;
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    std::fprintf(times, "%.2f %s %.2f\n", took.count(), job.name.c_str(),
                 seconds(usage.ru_utime) + seconds(usage.ru_stime));
    // Flushed at once: a test's process would otherwise write what it inherited once more.
    std::fflush(times);
  }
  if (status != 0) {
    std::printf("%s\nFAILED %s %s\n\n",
                ReadText("/proc/self/fd/" + std::to_string(job.log)).c_str(), job.name.c_str(),
                WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "");
  }
  close(job.log);
  RemoveBox(job.box);
  return status == 0;
}

// The run's folder holds the boxes and the runtime.
void RemoveRunFolder(const std::string& folder) {
  std::error_code ignored;
  fs::remove_all(fs::path(folder) / "runtime", ignored);
  rmdir(folder.c_str());
}

[[noreturn]] void EndInterrupted(std::map<pid_t, Job>& running, const std::string& folder) {
  for (const auto& [process, job] : running) {
    kill(-process, SIGKILL);
    waitpid(process, nullptr, 0);
    close(job.log);
    RemoveBox(job.box);
  }
  RemoveRunFolder(folder);
  signal(interruption, SIG_DFL);
  raise(interruption);
  std::_Exit(EXIT_FAILURE);
}

// Where the boxes go: the folder that TMPDIR names, or else memory where the machine offers
// enough of it for the pinned runtime and the boxes. Every faulty run of a sweep makes, fills and
// removes layers of small files, which on a disk cost journal writes and, where the disk discards
// freed blocks, a wait for each.
fs::path RunFolderParent() {
  constexpr char kMemory[] = "/dev/shm";
  constexpr uintmax_t kMemoryNeeded = uintmax_t{2} << 30;
  std::error_code unknown;
  if (std::getenv("TMPDIR") == nullptr && access(kMemory, W_OK | X_OK) == 0 &&
      fs::space(kMemory, unknown).available >= kMemoryNeeded && !unknown) {
    return kMemory;
  }
  return fs::temp_directory_path();
}

int RunAll(size_t jobs) {
  std::string folder = RunFolderParent() / "kavu-test-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) return EXIT_FAILURE;
  // A rebuild during the run changes neither the host nor the simulator that the tests start.
  sandbox::PinRuntime(folder + "/runtime");

  std::vector<std::string> selected = SelectedTests();
  StartLongestFirst(selected);
  std::vector<std::string> names;
  for (int round = 0; round < std::max(GTEST_FLAG_GET(repeat), 1); ++round) {
    names.insert(names.end(), selected.begin(), selected.end());
  }
  std::map<pid_t, Job> running;
  size_t passed = 0;
  CatchInterruptions();
  for (size_t i = 0; i < names.size(); ++i) {
    while (running.size() == jobs && interruption == 0) passed += FinishOne(running);
    if (interruption != 0) break;
    Job job = {names[i], fs::path(folder) / std::to_string(i)};
    fs::create_directories(job.box / "home");
    job.log = open((job.box / "test.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    std::fflush(stdout);
    const pid_t process = fork();
    if (process == 0) RunInSandbox(job);
    if (process > 0) {
      // The test makes its group too, so that the group is there as soon as either has run.
      setpgid(process, process);
      running[process] = job;
    } else {
      std::printf("FAILED %s Cannot start: %s\n\n", job.name.c_str(), strerror(errno));
      close(job.log);
      RemoveBox(job.box);
    }
  }
  while (!running.empty() && interruption == 0) passed += FinishOne(running);
  if (interruption != 0) EndInterrupted(running, folder);
  RemoveRunFolder(folder);

  std::printf("%zu passed, %zu failed\n", passed, names.size() - passed);
  return passed > 0 && passed == names.size() ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace
}  // namespace kavu::test

// Undefined behaviour in the library is a trap, and this gives it a stack trace.
extern "C" const char* __asan_default_options() { return "handle_sigill=1"; }

int main(int argc, char** argv) {
  GTEST_FLAG_SET(brief, true);
  testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();

  // A third more jobs than cores: a test also waits, for the kernel to tear down its overlays and
  // for its hosts to start, and another takes the core meanwhile. Only the cores that this process
  // may use count.
  const size_t cores = kavu::test::UsableCores();
  size_t jobs = cores + cores / 3;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    constexpr std::string_view kTimes = "--times=";
    bool understood = std::sscanf(argv[i], "--jobs=%zu", &jobs) == 1 && jobs != 0;
    if (argument.starts_with(kTimes)) {
      kavu::test::times = std::fopen(argv[i] + kTimes.size(), "ae");
      understood = kavu::test::times != nullptr;
    }
    if (!understood) {
      std::fprintf(stderr,
                   "usage: %s [--jobs=N] [--times=FILE] [--gtest_filter=PATTERN] "
                   "[--gtest_repeat=COUNT]\n",
                   argv[0]);
      return EXIT_FAILURE;
    }
  }
  return kavu::test::RunAll(jobs);
}
