/*
 * Checks how the library behaves over the life of a process: several command lines in a row,
 * repeated clean-ups, memory kept between discoveries, the application path, and the end that a
 * signal brings. The tests drive the exports directly or through ProcessLine and then judge by
 * returned values, captured output and the recorded device calls. A signal that ends the process
 * is tested in a forked child, whose device calls and files the parent reads once waitpid has
 * returned. Each start finds kLabPorts ports, so closings are counted in multiples of it.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "cli/command_line.h"
#include "command/test_state.h"
#include "frame/console.h"
#include "frame/files.h"
#include "support/box.h"
#include "support/interrupt.h"

namespace kavu::test {
namespace {

constexpr size_t kLabPorts = 4;

// The record grows until ForgetDeviceCalls, so a test that does not call it compares against the
// sum of all its lines so far.
size_t Closes() { return DeviceCalls("ZDCloseDevice").size(); }

// Three lines and two clean-ups give 3 * 4 = 12 closings, one for each port and line, which leaves
// none for the second clean-up.
TEST(LifeCycle, ASecondLineBehavesLikeTheFirst) {
  const Outcome first = ProcessLine("-g");
  ProcessLine("-ei -x -o out");
  EXPECT_EQ(ProcessLine("-g").out, first.out);
  EXPECT_EQ(KAVU_GetAdapterList()->Count, kLabPorts);
  KAVU_Cleanup();
  KAVU_Cleanup();
  EXPECT_EQ(Closes(), 3 * kLabPorts);

  // A line after a clean-up discovers the ports afresh, with the same report and four more
  // closings, 16 in all.
  EXPECT_EQ(ProcessLine("-g").out, first.out);
  KAVU_Cleanup();
  EXPECT_EQ(Closes(), 4 * kLabPorts);
}

#if defined(__SANITIZE_ADDRESS__)
// Declared by hand with C linkage, so that it links to the sanitizer runtime's own function.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

// What the process holds now; the sanitizer keeps its own heap.
size_t AllocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  // This counts the bytes in blocks in use and not the freed ones that malloc holds back, so
  // entries given back lower it.
  return mallinfo2().uordblks;
#endif
}

// A host that runs for weeks without a clean-up: an entry stays readable through the next
// discovery, and those of older ones are given back.
TEST(LifeCycle, ManyLinesKeepTheEntriesOfTheLastDiscoveriesOnly) {
  constexpr size_t kLines = 50;
  ProcessLine("-g");
  // The pointer is kept across the next line while the text is copied, so that the later
  // comparison really reads the old entry.
  const AdapterEntry* held = KAVU_GetAdapterList()->First;
  const std::string wwpn = held->WwpnText;
  ProcessLine("-g");
  EXPECT_EQ(held->WwpnText, wwpn);
  // Taken after two lines, when what the first discoveries allocate once and the older entries
  // still kept are already counted.
  const size_t before = AllocatedBytes();
  for (size_t line = 0; line < kLines; ++line) ProcessLine("-g");
  // Keeping just one entry for each line would already reach the bound of 50 entries, and each
  // line finds four.
  EXPECT_LT(AllocatedBytes(), before + kLines * sizeof(AdapterEntry));
  KAVU_Cleanup();
}

TEST(LifeCycle, ALineMayFollowInitialize) {
  EXPECT_EQ(KAVU_Initialize(kDefaultInstallationDir), 0);
  // This entry comes from the discovery of Initialize. It must still be found after the line below
  // has run.
  const AdapterEntry* held = KAVU_GetAdapterList()->First;
  EXPECT_EQ(ProcessLine("-g").out, RunHost("-g").out);
  uint32_t attributes = 0;
  EXPECT_EQ(KAVU_GetDrvAttributes(held, &attributes), 0);
  EXPECT_EQ(KAVU_GetDrvAttributes(nullptr, &attributes), 8);

  ProcessLine("-v");
  // Only the closings of the clean-up are to count, one for each port that the lines before left
  // open.
  ForgetDeviceCalls();
  KAVU_Cleanup();
  EXPECT_EQ(Closes(), kLabPorts);
}

// The path kept is the directory in use.
// Nothing was started, so nothing is shut down and nothing is said.
TEST(LifeCycle, ACleanupBeforeAnyStartSaysNothing) {
  SetSetting("node.app.core.messages.disable", "0");
  const Outcome cleanup = Capture(KAVU_Cleanup);
  EXPECT_EQ(cleanup.out + cleanup.err, "");
  EXPECT_EQ(cleanup.result, 0);
}

TEST(LifeCycle, KeepsTheApplicationPath) {
  EXPECT_EQ(KAVU_SetApplicationPath(nullptr), -1);
  // A refused null leaves the path empty and does not set the default.
  EXPECT_STREQ(KAVU_GetApplicationPath(), "");
  const std::string installed = std::filesystem::current_path().native() + "/installed";
  WriteText(installed + "/adapters.properties", "");
  EXPECT_EQ(KAVU_SetApplicationPath(installed.c_str()), 0);
  EXPECT_EQ(KAVU_GetApplicationPath(), installed);
  // A path that is too long does not leave the earlier one in place: the default directory takes
  // over.
  EXPECT_EQ(KAVU_SetApplicationPath(std::string(300, 'p').c_str()), 270);
  EXPECT_STREQ(KAVU_GetApplicationPath(), kDefaultInstallationDir);
}

TEST(Exports, FindEntriesAndFitTextsToTheHostsBuffers) {
  KAVU_Initialize(kDefaultInstallationDir);
  AdapterEntry* last = KAVU_GetAdapterList()->Last;
  EXPECT_EQ(KAVU_FindAdapterInAdapterListByWWN(last->WWPN), last);
  EXPECT_EQ(KAVU_FindAdapterInAdapterListByWWN(nullptr), nullptr);

  char status[KAVU_PORT_STATUS_SIZE];
  KAVU_GetAdapterPortStatus(KAVU_GetAdapterList()->First, status);
  EXPECT_TRUE(std::string_view(status).starts_with("Online")) << status;
  EXPECT_EQ(KAVU_GetAdapterPortStatus(nullptr, status), 1u);

  char text[8];
  EXPECT_EQ(KAVU_GetLibraryVersion(text, sizeof text), 0x02070006u);
  EXPECT_STREQ(text, "2.7.0.6");
  // The size of 6 just fits "Linux" and its terminator. The text is filled in although the call
  // returns -1 for the null arguments.
  EXPECT_EQ(KAVU_GetHostInfo(nullptr, text, nullptr, 6), -1);
  EXPECT_STREQ(text, "Linux");
  EXPECT_TRUE(KAVU_isHostSystemType("Linux"));
  EXPECT_FALSE(KAVU_isHostSystemType(nullptr));
  KAVU_Cleanup();
}

// Runs `host` in a child and returns its wait status.
int StatusOf(void (*host)()) {
  const pid_t child = fork();
  if (child == 0) {
    host();
    // A host that returns gives status 1, which no test expects, so it cannot pass for an end by
    // the signal. _exit also keeps the child from flushing stdio buffers copied from the parent
    // and from running its exit handlers.
    _exit(EXIT_FAILURE);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

[[noreturn]] void WaitForTheEnd() {
  // pause returns whenever a handler has run, so a single call would not hold the process until
  // its end.
  for (;;) pause();
}

TEST(Signals, StopTheTestAndCloseThePortsAndTheOutputFile) {
  const int status = StatusOf([] {
    // Without a terminal on standard input the handler ends with -1, which the parent sees as 255,
    // the low eight bits.
    close(STDIN_FILENO);
    WriteText(InstalledFile("vospi.properties"), "node.app.messages.trace.enable=1\n");
    std::ignore = std::freopen("console", "w", stdout);
    std::ignore = std::freopen("trace", "w", stderr);
    KAVU_Initialize(kDefaultInstallationDir);
    SetLogFileName("out");
    DRELInitializeLogFile("a+");
    // The text goes to the output file just before the signal, and must be in it complete when the
    // process has ended.
    vumoPrint("so far");
    g_DiagState = DiagState::kRunning;
    raise(SIGINT);
    WaitForTheEnd();
  });
  EXPECT_EQ(status, W_EXITCODE(255, 0)) << "there is no terminal to restore";
  EXPECT_EQ(Closes(), kLabPorts);
  EXPECT_EQ(ReadText("out"), "so far\n");
  EXPECT_TRUE(Contains(ReadText("trace"), "termination_handler: g_DiagState=3"));
  EXPECT_TRUE(ReadText("trace").ends_with("termination_handler: exit -1.\n"));
  EXPECT_EQ(ReadText("console"), "\n");
}

// The writer is stopped between filling its temporary file and renaming it.
int chosen_signal = 0;

TEST(Signals, RemoveTheTemporaryFileOfAWriteFirst) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    // StatusOf takes a plain function pointer, so the lambda cannot capture the signal and reads
    // it from this global.
    chosen_signal = signal;
    WriteText("out", "old");
    const int status = StatusOf([] {
      close(STDIN_FILENO);
      // A file named "console", as in the other tests, would turn up in the directory listing
      // below.
      std::ignore = std::freopen("/dev/null", "w", stdout);
      KAVU_Initialize(kDefaultInstallationDir);
      // This comes before the write, as the signal has to arrive inside it.
      RaiseInSync(chosen_signal);
      std::ignore = saveBufferToFile(ByteView::OfText("new"), "out");
      WaitForTheEnd();
    });
    // The process must exit by itself; one killed by the signal's default action would leave the
    // temporary file behind.
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(ReadText("out"), "old");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      names.push_back(entry.path().filename());
    }
    EXPECT_EQ(names, std::vector<std::string>{"out"});
  }
}

TEST(Signals, EndWithZeroAtATerminalEvenWhileTheConsoleIsLocked) {
  const int status = StatusOf([] {
    // The pseudo-terminal makes standard input a terminal, so the expected status is 0 here and
    // not 255. O_NOCTTY keeps it from becoming the controlling terminal.
    dup2(posix_openpt(O_RDWR | O_NOCTTY), STDIN_FILENO);
    std::ignore = std::freopen("console", "w", stdout);
    KAVU_Initialize(kDefaultInstallationDir);
    // The signal arrives while this thread holds the lock of stdout, as it would in the middle of
    // a print.
    flockfile(stdout);
    raise(SIGTERM);
    funlockfile(stdout);
    // Reached only if raise returns before the process has ended. Even then the ports must be
    // closed just once and the status must be the signal's 0, not the 1 of StatusOf.
    KAVU_Cleanup();
  });
  EXPECT_EQ(status, W_EXITCODE(0, 0));
  EXPECT_EQ(Closes(), kLabPorts);
  EXPECT_EQ(ReadText("console"), "\n");
}

TEST(Signals, ThatWereIgnoredStayIgnored) {
  // The dispositions are set before the line, as the start that it brings decides by them which
  // signals to take over.
  signal(SIGINT, SIG_IGN);
  signal(SIGHUP, SIG_DFL);
  signal(SIGPIPE, SIG_DFL);
  ProcessLine("-g");
  // signal returns the previous disposition, so each of these calls reads what the start left and
  // resets it. The ignored SIGINT is untouched, SIGPIPE has become ignored, and SIGHUP has a
  // handler.
  EXPECT_EQ(signal(SIGINT, SIG_DFL), SIG_IGN);
  EXPECT_EQ(signal(SIGPIPE, SIG_DFL), SIG_IGN);
  EXPECT_NE(signal(SIGHUP, SIG_DFL), SIG_DFL);
  KAVU_Cleanup();
}

}  // namespace
}  // namespace kavu::test
