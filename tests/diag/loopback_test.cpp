/*
 * Runs the loopback test from the command line and through the library's calls, over a device
 * layer that takes injected faults and records its calls. A test usually picks a machine, injects
 * a fault, runs a line, and then compares the result code, the printed text or XML, and the
 * recorded calls. ExpectRun forgets earlier calls, so a count taken after it belongs to that run
 * alone. Frame building is checked directly, and the last test also drives the other endless
 * diagnostics through a terminal.
 */
#include "diag/tests/loopback.h"

#include <kavu/kavu.h>

#include <csignal>

#include "cli/command_line.h"
#include "diag/checks.h"
#include "diag/tests/loopback_frames.h"
#include "inventory/device_list.h"
#include "support/xml.h"

namespace kavu::test {
namespace {

constexpr char kLoopbackCall[] = "ZDRunDiagLoopbackEx";

// With tc 10 and ti 3 the test makes four passes, since three would cover only 9. The device is
// asked for 3 iterations each time, the last pass included, and the closing line counts passes.
// The recorded frame begins with the four bytes 10000000, followed by the pattern.
TEST(Loopback, AHealthyLinkPasses) {
  ExpectRun("-kl 0 dp A5 ds 16 tc 10 ti 3", 0,
            {"Diagnostics Settings\n--------------------\n"
             "Diagnostic Mode          : Loopback\n"
             "Data Pattern             : a5:a5:a5:a5:a5:a5:a5:a5\n"
             "Data Size (Bytes)        : 16\n"
             "Number of tests (1-65535): 10\n"
             "Test Increment(1-65535)  : 3\n"
             "Abort On Error           : Ignore\n"
             "Test Continuous          : OFF\n"
             "Loopback Type            : ELS Echo Loopback\n",
             "\r 0  a5:a5:a5:a5:a5:a5:a5:a5    Success         0         0           0\r",
             "\nFinished 4 iterations in "});
  EXPECT_EQ(CallsWith(kLoopbackCall, "options=0x80f2 iterations=3 size=16 frame=10000000a5a5a5a5"),
            4U);

  ExpectRun("-kl 3 lt 0 dp cjtpat tc 1", 0, {" 3          CJTPAT             Success     0"});
  EXPECT_EQ(CallsWith(kLoopbackCall, "options=0xf0 iterations=1 size=228"), 1U);
  ExpectRun("-kl 0 lt 5 tc 1 -x", 0, {"<Port ID=\"01:00:00\"", "Result=\"Success\"/>"});
  EXPECT_EQ(DeviceCalls("ZDDiagIO").size(), 1U);
}

// The connection selects the form here: point-to-point gives an echo frame, which starts with
// 10000000 and is at most 252 bytes in these rows. A random frame of 16 bytes has that header in
// place of the first four pattern bytes, so it goes on with 05. A custom one of 16 puts the whole
// pattern after the header and fills up with zeros: 4 + 8 + 4. The fixed patterns have sizes of
// their own, whatever data_size says.
TEST(Loopback, FramesFollowPatternAndForm) {
  using enum PatternKind;
  const struct {
    PatternKind kind;
    uint32_t data_size;
    bool echo;
    size_t size;
    const char* start;
    const char* end;
  } cases[] = {
      {kCrpat, 8, false, 1512, "55555555555555d5bed7", "3559f8790559000000000000000000000000"},
      {kCrpat, 8, true, 192, "100000006b8fb314", "5efb3559"},
      {kCjtpat, 8, false, 228, "7e7e7e7e", "b55e4a7e7e7e7efe"},
      {kCjtpat, 8, true, 252, "100000007e", "b55e4a7e7e7e7efe"},
      {kCspat, 8, true, 252, "100000007f", "7f"},
      {kRandom, 16, true, 16, "100000000506070801", "08"},
      {kRandom, 256, true, 252, "1000000001", "0708"},
      {kCustom, 128, false, 8, "01", "08"},
      {kCustom, 512, false, 256, "01", "08"},
      {kCustom, 16, true, 16, "1000000001", "0800000000"},
      {kByte, 65535, true, 252, "1000000001", "0708"},
  };
  for (const auto& [kind, data_size, echo, size, start, end] : cases) {
    const std::string frame = HexText(
        BuildLoopbackFrame({.pattern_kind = kind,
                            .loopback_type = kLoopbackExternal,
                            .data_size = data_size,
                            .pattern = {1, 2, 3, 4, 5, 6, 7, 8},
                            .connection = echo ? Connection::kPointToPoint : Connection::kLoop}));
    // The hex text has two digits for each byte.
    EXPECT_EQ(frame.size(), 2 * size) << frame;
    EXPECT_TRUE(frame.starts_with(start) && frame.ends_with(end)) << frame;
  }
}

// Result 4 and two of the statuses are tried up to 30 times; the other faults end the pass at the
// first attempt. The error counts add up over the attempts: 30 times 2 CRC errors is 60, and 30
// times 1 length error is 30. If the third attempt succeeds, the row shows zeros, without the
// errors of the two before it.
TEST(Loopback, EveryKindOfFailureFailsTheCommand) {
  UseMachine(R"({"base": "lab", "loopback": {"crc_errors": 2, "frame_length_errors": 1}})");
  const struct {
    std::string fault;
    int result;
    const char* text;
    size_t attempts;
  } cases[] = {
      {"result:4", 42, "     Error        60         0          30\n", 30},
      {"result:4 times=2", 0, "   Success         0         0           0\r", 3},
      {"result:3", 41, "Loop Down", 1},
      {"result:2", 40, "Param Error", 1},
      {"result:9", 42, "Failure", 1},
      {"status=0x20000067", 42, "Failure", 30},
      {"status=0x2000006D", 42, "DevNotFound", 30},
      {"status=0x20000075", 42, "Error=0x20000075 (", 1},
  };
  for (const auto& [fault, result, text, attempts] : cases) {
    // The parentheses make a std::string first; two character arrays cannot be added to each
    // other.
    InjectFault(kLoopbackCall + (" " + fault));
    ExpectRun("-kl 0 tc 1", result, {text});
    EXPECT_EQ(DeviceCalls(kLoopbackCall).size(), attempts) << fault;
  }
}

// The document of a failed test fails too, and its error message tells the pass's result.
TEST(Loopback, AFailureHasItsMessageInXml) {
  const struct {
    const char* fault;
    int result;
    const char* message;
  } cases[] = {
      {"result:3", 41, "Loopback test failed on HBA 0 (MXE2872): Loop Down"},
      {"result:2", 40, "Loopback test failed on HBA 0 (MXE2872): Param Error"},
      {"status=0x20000075", 42,
       "Loopback test failed on HBA 0 (MXE2872): Error=0x20000075 (Request failed)"},
  };
  for (const auto& [fault, result, message] : cases) {
    InjectFault(kLoopbackCall + (" " + std::string(fault)));
    for (const char* form : {" -x", " -x2"}) {
      const Outcome run = ExpectRun(std::string("-kl 0 tc 1") + form, result);
      EXPECT_EQ(XPath(run.out, "normalize-space(/*/Status)"), "1") << run;
      EXPECT_EQ(XPath(run.out, "normalize-space(//ErrorMsg)"), message) << run;
    }
  }
  // Without this the last fault of the loop would still fail the run that is meant to pass.
  InjectFault("");
  const Outcome passed = ExpectRun("-kl 0 tc 1 -x", 0);
  EXPECT_EQ(XPath(passed.out, "normalize-space(/*/Status)"), "0");
  EXPECT_EQ(XPath(passed.out, "count(//ErrorMsg[normalize-space(.) != ''])"), "0");
}

// Under oe 0 the failed third pass is counted and the run goes on to end with 0. Under oe 1 the
// endless run stops at that pass, so two are finished and the result is the failure's 41.
TEST(Loopback, ThePolicyDecidesWhatFollowsAFailure) {
  InjectFault("ZDRunDiagLoopbackEx nth=3 result:3");
  ExpectRun("-kl 0 tc 5 oe 0", 0, {"Loop Down", "Finished 5 iterations"});
  ExpectRun("-kl 0 tc 0 oe 1", 41, {"Finished 2 iterations"});

  // The retries take half a minute, after which a new random pattern would be another.
  InjectFault("ZDRunDiagLoopbackEx result:4");
  for (const auto& [line, repeats] : {std::pair{"-kl 0 tc 2 oe 2", true}, {"-kl 0 tc 2", false}}) {
    ExpectRun(line, 42);
    const auto calls = DeviceCalls(kLoopbackCall);
    // Whole recorded calls are compared, frame included: under oe 2 the last call repeats the
    // first, and without oe it does not.
    EXPECT_EQ(calls.front() == calls.back(), repeats) << line;
  }
}

// Three outcomes are kept apart: 48 for a type that the adapter does not take, 120 for the driver,
// and success when the same converged port is left to its default type, the echo.
TEST(Loopback, UnfitBoardsDriversAndTypesAreRefused) {
  ExpectRun("-kl 0 lt 0", 48, {"Unsupported loopback settings for selected adapter (HBA 0 - "});
  UseMachine("converged");
  ExpectRun("-kl 2 lt 1 dp CJTPAT", 48);
  ExpectRun("-kl 2 tc 1", 0, {"ELS Echo Loopback"});
  EXPECT_EQ(CallsWith(kLoopbackCall, "options=0xf2"), 1U);
  UseMachine(R"({"base": "lab", "driver": {"version": "8.01.07-ioctl"}})");
  ExpectRun("-kl 0", 120, {"Diagnostic loopback test is currently disabled (Driver unsupported)."});
}

TEST(Loopback, TheBarsicCardIsRefused) {
  UseMachine(R"({"cards": [{"device": "0x2532", "nvram": {"127": "0x1077", "128": "0x228"}}]})");
  ExpectRun("-kl 0", 8, {"Loopback test is not supported with HBA 0 ("});
}

// Both tests read the one TI value, but each checks it against its own range and words its own
// message.
TEST(TestLoop, AHostsIncrementOfZeroIsRefused) {
  KAVU_Initialize(kDefaultInstallationDir);
  const AdapterEntry* entry = KAVU_GetAdapterList()->First;
  KAVU_AddUserDiagnosticsData("TI", "0");
  const Outcome loopback = Capture([&] { return KAVU_CreateLoopbackThreadTest(entry); });
  EXPECT_EQ(loopback.result, 48);
  EXPECT_EQ(loopback.out, "Test Increment value must be 1-65535!\n");
  const Outcome ping = Capture([&] { return KAVU_CreateFCPThreadTest(entry); });
  EXPECT_EQ(ping.result, 48);
  EXPECT_EQ(ping.out, "Test increment value must be from 1 to 10000!\n");
}

// The failure is found on another thread, yet the caller must get the same 41 for Loop Down as the
// command line gives.
TEST(TestLoop, TheWorkerThreadGivesTheVerdict) {
  KAVU_Initialize(kDefaultInstallationDir);
  InjectFault("ZDRunDiagLoopbackEx result:3");
  EXPECT_EQ(Capture([] { return CreateLoopbackThreadTest(GetMyDeviceList().front()); }).result, 41);
}

TEST(TestLoop, EachTestStopsOnTheAbortKeyAndOnASignal) {
  SetSetting("node.app.diag.ascii.abortkey", "q");
  for (const char* line :
       {"-kl 0 tc 0", "-kr 3 tc 0", "-fcp 3 tc 0", "-ctp 3 tc 0", "-ftr 3 tc 0", "-fcep 0 -c 0"}) {
    SCOPED_TRACE(line);
    // The -fcp test prints no Success, so its passes are recognised by another word.
    const char* pass = Contains(line, "-fcp") ? "replies" : "Success";
    Terminal keyed(line);
    ASSERT_TRUE(keyed.Await(pass));
    keyed.Type("\n");
    // Ten more passes after Enter show that a key other than the abort key does not stop the test.
    for (int more = 0; more < 10; ++more) ASSERT_TRUE(keyed.Await(pass));
    keyed.Type("q");
    EXPECT_EQ(keyed.Finish().result, 0);
    // The abort key is read without waiting for Enter, so the terminal's line mode has to be back
    // once the test ends, and likewise after the signal.
    EXPECT_TRUE(keyed.IsCooked());

    Terminal interrupted(line);
    for (int more = 0; more < 5; ++more) ASSERT_TRUE(interrupted.Await(pass));
    interrupted.Signal(SIGINT);
    EXPECT_EQ(interrupted.Finish().exit_status, 0);
    EXPECT_TRUE(interrupted.IsCooked());
  }
}

}  // namespace
}  // namespace kavu::test
