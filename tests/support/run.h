// Ways to run the library as a user would, and what he would see.
#pragma once

#include <sys/types.h>

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace kavu::test {

struct Outcome {
  // The library's whole result, which may exceed an exit code; -1 when the host gave none.
  int result = -1;
  // What a shell would report: the exit code, or 128 plus the number of the fatal signal.
  int exit_status = 0;
  std::string out;
  std::string err;

  // Whether standard output holds `text` somewhere, or as one whole line.
  bool Says(std::string_view text) const;
  bool HasLine(std::string_view line) const;
};

// Whether the host was killed by a signal before it gave a result. A result of -1 that the library
// gave is not that.
bool Killed(const Outcome& outcome);

// For a failure message: EXPECT_TRUE(outcome.Says("...")) << outcome;
std::ostream& operator<<(std::ostream& stream, const Outcome& outcome);

// The lines of standard output that hold `part`.
std::vector<std::string> LinesWith(const Outcome& outcome, std::string_view part);

// Runs the host with one command line (none: the menus) and `input` as its standard input. Words
// are separated by blanks, and 'single quotes' keep blanks within a word. A crash, a sanitizer's
// report or XML that is not well-formed fails the test.
Outcome RunHost(std::string_view command_line, std::string_view input = "");
Outcome RunHostWords(const std::vector<std::string>& words, std::string_view input = "");
// RunHost with the fault rules `faults`, which the next run no longer has.
Outcome RunHostFaulted(std::string_view command_line, const std::string& faults);

// Starts a host for each command line, all before any ends, and waits for all of them.
std::vector<Outcome> RunHostsTogether(const std::vector<std::string>& command_lines);

// Calls an export or an internal function in this process, with its console captured.
Outcome Capture(const std::function<int()>& call, std::string_view input = "");

// The host at a pseudo-terminal, for commands that read keys.
class Terminal {
 public:
  explicit Terminal(std::string_view command_line);
  Terminal(const Terminal&) = delete;
  ~Terminal();

  // Reads until `text` appears after the last awaited text; false when the host ends first.
  bool Await(std::string_view text);
  void Type(std::string_view keys) const;
  void Signal(int signal) const;
  // Waits for the host to end. Both its streams are in `out`, without carriage returns.
  Outcome Finish();
  // Whether the terminal echoes and reads whole lines, as it did at the start.
  bool IsCooked() const;

 private:
  bool ReadMore();

  int terminal_ = -1;
  pid_t host_ = -1;
  std::string screen_;
  size_t awaited_ = 0;
};

}  // namespace kavu::test
