// A signal at any moment of a save: before its temporary file exists, as that is created, during
// the last device reads, while it is written and synced, and as it is renamed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "support/box.h"
#include "support/interrupt.h"

namespace kavu::test {
namespace {

constexpr char kSave[] = "-b 3 save S.bin";
constexpr char kSaved[] = "S.bin";
constexpr char kOpens[] = "opens";

// Runs the save in a child; with a signal, that signal comes at the child's `nth` open.
void Save(int signal, int nth) {
  const pid_t child = fork();
  if (child == 0) {
    close(STDIN_FILENO);
    const int before = OpensSoFar();
    if (signal != 0) RaiseInOpen(signal, nth);
    ProcessLine(kSave);
    WriteText(kOpens, std::to_string(OpensSoFar() - before));
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

// Every name in the working folder but the saved file's.
std::vector<std::string> OtherNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().filename() != kSaved) names.push_back(entry.path().filename());
  }
  return names;
}

class SignalDuringASave : public testing::TestWithParam<int> {};

TEST_P(SignalDuringASave, LeavesTheWholeFileOrNothingAndNoTemporaryFile) {
  Save(0, 0);
  const Bytes whole = ReadBytes(kSaved);
  ASSERT_FALSE(whole.empty());
  const int opens = std::stoi(ReadText(kOpens));
  std::filesystem::remove(kOpens);
  std::filesystem::remove(kSaved);

  // Every open of the save: the last device reads, the temporary file and the rename among them.
  for (int nth = 1; nth <= opens; ++nth) {
    SCOPED_TRACE("signal at open " + std::to_string(nth) + " of " + std::to_string(opens));
    Save(GetParam(), nth);
    std::filesystem::remove(kOpens);
    EXPECT_EQ(OtherNames(), std::vector<std::string>{});
    EXPECT_TRUE(!Exists(kSaved) || ReadBytes(kSaved) == whole);
    std::filesystem::remove(kSaved);
  }
}

INSTANTIATE_TEST_SUITE_P(EachSignal, SignalDuringASave, testing::Values(SIGINT, SIGTERM, SIGHUP));

}  // namespace
}  // namespace kavu::test
