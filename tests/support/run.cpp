/*
 * Runs the host program as a child process, or a call within the test's process, and gathers
 * streams, exit status and result in an Outcome. Memory files or a pseudo-terminal take the place
 * of the standard streams, and a host hands back its full result through the file named in
 * KAVU_RESULT. What a child needs is built before the fork; the parent then waits and reads what
 * was left. Outcomes of finished runs pass ExpectSound before a test sees them.
 */
#include "support/run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <stdio_ext.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <memory>
#include <sstream>

#include "frame/scope_guard.h"
#include "sandbox/sandbox.h"
#include "support/box.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

constexpr int kSignalExitBase = 128;
constexpr unsigned kHostTimeoutSeconds = 120;

// A standard stream's stand-in: a file that exists only in memory.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view text = "") : file_(memfd_create("stream", MFD_CLOEXEC)) {
    // Writing at an explicit offset leaves the file position at 0, so whoever reads this as
    // standard input starts at the first byte.
    EXPECT_EQ(pwrite(file_, text.data(), text.size(), 0), std::ssize(text));
  }
  MemoryFile(const MemoryFile&) = delete;
  ~MemoryFile() { close(file_); }

  // The duplicate does not inherit the close-on-exec flag: it survives execve, while `file_`
  // itself is closed there.
  void Replace(int stream) const { dup2(file_, stream); }
  // Opening the file anew through /proc gives a position of its own, at the start, wherever the
  // writer's position stands.
  std::string Text() const { return ReadText("/proc/self/fd/" + std::to_string(file_)); }

 private:
  int file_;
};

struct Streams {
  MemoryFile in, out, err;

  void Install() const {
    in.Replace(STDIN_FILENO);
    out.Replace(STDOUT_FILENO);
    err.Replace(STDERR_FILENO);
  }
};

std::vector<std::string> Words(std::string_view command_line) {
  std::vector<std::string> words;
  std::istringstream line{std::string(command_line)};
  // A quote counts only where a word begins: "set 'my port' 1" gives the three words "set", "my
  // port" and "1".
  for (std::string word; line >> std::quoted(word, '\'');) words.push_back(word);
  return words;
}

std::string ResultFile() { return std::getenv("KAVU_BOX") + std::string("/result"); }

// All that the host's process needs, made before the fork: the test's process has threads, and
// one of them may hold a lock of the allocator or of the environment when it forks, so the child
// only calls what is safe then.
class HostStart {
 public:
  // `result` is the file to which the host writes its full result.
  HostStart(const std::vector<std::string>& words, std::string result)
      : result_(std::move(result)),
        program_(sandbox::RuntimeFolder() + "/bin/trevix"),
        words_(words) {
    words_.insert(words_.begin(), program_);
    // These pointers lead into the strings of `words_`, so they are taken only after the last
    // insertion, which could move the strings.
    for (std::string& word : words_) arguments_.push_back(word.data());
    arguments_.push_back(nullptr);
    for (char** variable = environ; *variable != nullptr; ++variable) {
      // An inherited KAVU_RESULT is left out, so that the host finds just the one added below.
      if (!std::string_view(*variable).starts_with("KAVU_RESULT=")) variables_.push_back(*variable);
    }
    variables_.push_back("KAVU_RESULT=" + result_);
    for (std::string& variable : variables_) environment_.push_back(variable.data());
    environment_.push_back(nullptr);
  }

  // Runs in the child and never returns. The alarm outlives execve and so bounds the host's time.
  // The old result file is removed first, or a host that crashes would seem to have given the
  // previous run's result. If execve fails, _exit leaves without flushing the test's buffers or
  // running its exit handlers.
  [[noreturn]] void Become() const {
    alarm(kHostTimeoutSeconds);
    unlink(result_.c_str());
    execve(program_.c_str(), arguments_.data(), environment_.data());
    _exit(EXIT_FAILURE);
  }

 private:
  std::string result_;
  std::string program_;
  std::vector<std::string> words_;
  std::vector<std::string> variables_;
  std::vector<char*> arguments_;
  std::vector<char*> environment_;
};

Outcome AwaitHost(pid_t host, const std::string& result) {
  int status = 0;
  waitpid(host, &status, 0);
  Outcome outcome;
  // A host killed by SIGKILL, signal 9, gives 137; one that exits with 3 gives 3.
  outcome.exit_status =
      WIFSIGNALED(status) ? kSignalExitBase + WTERMSIG(status) : WEXITSTATUS(status);
  // From an empty text nothing is extracted, and `result` keeps its initial -1, the mark of a host
  // that gave none.
  std::istringstream(ReadText(result)) >> outcome.result;
  return outcome;
}

// What must hold of every run, whatever the test is about.
void ExpectSound(const Outcome& outcome) {
  for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGALRM}) {
    // The library's own results overlap these exit codes, but a crash leaves no result.
    EXPECT_FALSE(outcome.result == -1 && outcome.exit_status == kSignalExitBase + signal)
        << outcome;
  }
  for (const char* report : {"Sanitizer", "runtime error:", "symbol lookup error"}) {
    EXPECT_TRUE(outcome.err.find(report) == std::string::npos && !outcome.Says(report)) << outcome;
  }
  if (outcome.Says("<?xml")) {
    EXPECT_EQ(XmlError(outcome.out), "") << outcome;
  }
}

}  // namespace

bool Outcome::Says(std::string_view text) const { return out.find(text) != std::string::npos; }

bool Outcome::HasLine(std::string_view line) const {
  const std::vector<std::string> lines = Lines(out);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool Killed(const Outcome& outcome) {
  constexpr int kLastSignal = 64;
  // Both conditions count: a result of -1 with status 137 is a kill, but a host that gave the
  // result 134 and exits with 134 is not.
  return outcome.result == -1 && outcome.exit_status > kSignalExitBase &&
         outcome.exit_status <= kSignalExitBase + kLastSignal;
}

std::vector<std::string> LinesWith(const Outcome& outcome, std::string_view part) {
  std::vector<std::string> lines = Lines(outcome.out);
  std::erase_if(lines, [&](const std::string& line) { return line.find(part) == line.npos; });
  return lines;
}

std::ostream& operator<<(std::ostream& stream, const Outcome& outcome) {
  return stream << "result " << outcome.result << ", exit status " << outcome.exit_status << "\n"
                << outcome.out << outcome.err;
}

Outcome RunHost(std::string_view command_line, std::string_view input) {
  return RunHostWords(Words(command_line), input);
}

Outcome RunHostFaulted(std::string_view command_line, const std::string& faults) {
  InjectFault(faults);
  Outcome run = RunHost(command_line);
  InjectFault("");
  return run;
}

Outcome RunHostWords(const std::vector<std::string>& words, std::string_view input) {
  const Streams streams = {.in = MemoryFile(input), .out = MemoryFile(), .err = MemoryFile()};
  const HostStart start(words, ResultFile());
  // The child only replaces its streams and starts the host, so it need not copy the test's
  // memory, which the sanitizer makes large and slow to copy.
  const pid_t host = vfork();
  // Until it calls execve or _exit, the child borrows the memory and stack of the suspended
  // parent. This branch must not return or change the parent's variables; the streams that it
  // replaces are in its own descriptor table.
  if (host == 0) {
    streams.Install();
    start.Become();
  }
  if (host < 0) {
    ADD_FAILURE() << "Cannot start the host: " << std::strerror(errno);
    return {};
  }
  Outcome outcome = AwaitHost(host, ResultFile());
  outcome.out = streams.out.Text();
  outcome.err = streams.err.Text();
  SCOPED_TRACE(testing::PrintToString(words));
  ExpectSound(outcome);
  return outcome;
}

std::vector<Outcome> RunHostsTogether(const std::vector<std::string>& command_lines) {
  struct Started {
    Streams streams = {.in = MemoryFile(), .out = MemoryFile(), .err = MemoryFile()};
    pid_t host = -1;
    std::string result;  // a file of its own: hosts that run together must not share one
  };
  // Streams can be neither copied nor moved, so the vector holds pointers and can grow without
  // touching them.
  std::vector<std::unique_ptr<Started>> started;
  for (const std::string& line : command_lines) {
    auto& one = started.emplace_back(std::make_unique<Started>());
    one->result = ResultFile() + "." + std::to_string(started.size());
    // This may go out of scope at the end of the round, because vfork resumes the parent only once
    // the child has started the host or exited.
    const HostStart start(Words(line), one->result);
    one->host = vfork();
    if (one->host == 0) {
      one->streams.Install();
      start.Become();
    }
    if (one->host < 0) ADD_FAILURE() << "Cannot start the host: " << std::strerror(errno);
  }
  std::vector<Outcome> outcomes;
  for (size_t index = 0; index < started.size(); ++index) {
    if (started[index]->host < 0) {
      // A host that did not start keeps its place with a blank outcome, so that outcomes and
      // command lines share their indexes.
      outcomes.emplace_back();
      continue;
    }
    // Waiting in the order of starting cannot block the other hosts: they write to memory files,
    // not to pipes that someone must empty.
    Outcome outcome = AwaitHost(started[index]->host, started[index]->result);
    outcome.out = started[index]->streams.out.Text();
    outcome.err = started[index]->streams.err.Text();
    SCOPED_TRACE(command_lines[index]);
    ExpectSound(outcome);
    outcomes.push_back(std::move(outcome));
  }
  return outcomes;
}

Outcome Capture(const std::function<int()>& call, std::string_view input) {
  const Streams streams = {.in = MemoryFile(input), .out = MemoryFile(), .err = MemoryFile()};
  Outcome outcome;
  {
    const int saved[] = {dup(STDIN_FILENO), dup(STDOUT_FILENO), dup(STDERR_FILENO)};
    // Text still buffered from before belongs to the real streams, so it must go out before they
    // are replaced.
    std::fflush(nullptr);
    streams.Install();
    // Input that stdin had buffered, and an end of file that it remembers, would otherwise carry
    // over from an earlier capture into this one.
    __fpurge(stdin);
    std::clearerr(stdin);
    // Flushes before it restores, so that what the call printed lands in the memory files. The
    // inner block ends before their text is read for this reason.
    const ScopeGuard restore([&] {
      std::fflush(nullptr);
      for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        dup2(saved[stream], stream);
        close(saved[stream]);
      }
    });
    outcome.result = call();
  }
  outcome.out = streams.out.Text();
  outcome.err = streams.err.Text();
  ExpectSound(outcome);
  return outcome;
}

Terminal::Terminal(std::string_view command_line) {
  const HostStart start(Words(command_line), ResultFile());
  host_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
  if (host_ == 0) start.Become();
  if (host_ < 0) ADD_FAILURE() << "Cannot start the host: " << std::strerror(errno);
}

Terminal::~Terminal() {
  // `host_` is positive only while the host has not been waited for; Finish sets it to -1, so an
  // ended process is not signalled here.
  if (host_ > 0) {
    Signal(SIGKILL);
    AwaitHost(host_, ResultFile());
  }
  close(terminal_);
}

bool Terminal::ReadMore() {
  char bytes[4096];
  const ssize_t count = read(terminal_, bytes, sizeof bytes);
  // On Linux, reading fails with an error once the host's side of the terminal is closed, so an
  // error also means the end.
  if (count <= 0) return false;
  // The terminal turns each "\n" that the host prints into "\r\n"; without the "\r", texts compare
  // as in the other kinds of run.
  std::remove_copy(bytes, bytes + count, std::back_inserter(screen_), '\r');
  return true;
}

bool Terminal::Await(std::string_view text) {
  // Each search starts again at the last match's end, so a text split between two reads is found,
  // and a prompt awaited twice must appear twice.
  while (screen_.find(text, awaited_) == std::string::npos) {
    if (!ReadMore()) return false;
  }
  awaited_ = screen_.find(text, awaited_) + text.size();
  return true;
}

void Terminal::Type(std::string_view keys) const {
  EXPECT_EQ(write(terminal_, keys.data(), keys.size()), std::ssize(keys));
}

void Terminal::Signal(int signal) const {
  // Without this check, a `host_` of -1 would make kill signal every process that the test may
  // signal.
  if (host_ > 0) kill(host_, signal);
}

Outcome Terminal::Finish() {
  while (ReadMore()) continue;
  // The screen is read to its end before the wait, since a host that fills the terminal's buffer
  // would block and never exit.
  Outcome outcome = AwaitHost(std::exchange(host_, -1), ResultFile());
  outcome.out = screen_;
  ExpectSound(outcome);
  return outcome;
}

bool Terminal::IsCooked() const {
  // Zeroed modes make a failed query answer false.
  termios modes = {};
  tcgetattr(terminal_, &modes);
  return (modes.c_lflag & ECHO) != 0 && (modes.c_lflag & ICANON) != 0;
}

}  // namespace kavu::test
