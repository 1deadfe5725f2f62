// The tests of a port and of its targets.
#include "cli/family.h"
#include "diag/diag_status.h"
#include "diag/exclusions.h"
#include "diag/tests/echo.h"
#include "diag/tests/echo_destinations.h"
#include "diag/tests/loopback.h"
#include "diag/tests/options.h"
#include "diag/tests/pings.h"
#include "diag/tests/read_write_buffer.h"

namespace kavu {
namespace {

// Refuses with `code` an increment that does not divide the count into passes.
int CheckIncrement(int code) {
  const CountCheck check = CompareUserDiagParamValue("tc", "ti");
  if (check != kNoIncrement && check != kIncrementAboveCount) return 0;
  return Refuse(code,
                "Diagnostics Test Increment value (%d) must be less than Test Count value (%d)!",
                GetUserDiagParamValue("ti"), GetUserDiagParamValue("tc"));
}

int TakePair(const std::string& name, const std::string& value) {
  const int result = ParseDiagnosticsParameters(name, value, command.g_statusMsg);
  if (result == 0) AddUserDiagnosticsData(name, value);
  return result;
}

ParseResult ParseLoopback(const Words& words) {
  InitializeUserDiagnosticsTable(kLoopbackExternal);
  if (ForEachPair(words, 2, TakePair) != 0) return kBadTestOption;
  return CheckIncrement(kBadTestOption);
}

ParseResult ParseTargetTest(const Words& words) {
  InitializeUserDiagnosticsTable(kLoopbackSerial);
  uint32_t excluded = 0;
  const int code = ForEachPair(words, 2, [&](const std::string& name, const std::string& value) {
    const int result = TakePair(name, value);
    if (result != kPairExcludesTarget) return result;
    return AddDeviceToDisableList(command.targetWWPortName, excluded++);
  });
  return code != 0 ? code : CheckIncrement(0);
}

int TakeEchoPair(const std::string& name, const std::string& value) {
  const int result = ParseDiagnosticsElsEchoPingParameters(name, value, command.g_statusMsg);
  if (result == 0) AddUserDiagnosticsElsEchoPingData(name, value);
  return result == 0 || result == kPairNamesTarget ? 0 : Refuse(kRefuseOperand);
}

ParseResult ParseEcho(const Words& words) {
  InitializeUserDiagnosticsTable(kLoopbackEchoTest);
  if (const int code = ForEachPair(words, 2, TakeEchoPair, AfterRefusal::kGoOn)) return code;
  return AddDiagnosticsElsEchoPingDestList(
      command.targetWWPortName, command.targetPortID,
      static_cast<uint8_t>(GetUserDiagnosticsElsEchoParamValue("-i")),
      GetUserDiagnosticsElsEchoParamValue("-l"), GetUserDiagnosticsElsEchoParamValue("-c"));
}

// A lone option is refused; one that trails whole pairs is not read.
constexpr bool HasNoLoneOption(size_t count) { return count != 3; }

constexpr CommandWord PingWord(std::string_view forms, Flag flag,
                               ParseResult (*tail)(const Words&) = ParseTargetTest) {
  return {.forms = forms,
          .flag = flag,
          .key = "node.hba.diagnostics.fcping.enable",
          .gate = Gate::kEndPass,
          .discovers_targets = true,
          .min_count = 2,
          .count_fits = HasNoLoneOption,
          .adapter = AdapterForm::kOne,
          .tail = tail};
}

constexpr CommandWord kWords[] = {
    {.forms = "-kl /kl",
     .flag = &CommandState::bLoopBackTest,
     .min_count = 2,
     .adapter = AdapterForm::kAny,
     .tail = ParseLoopback},
    {.forms = "-kr /kr",
     .flag = &CommandState::bReadWriteBufferTest,
     .discovers_targets = true,
     .min_count = 2,
     .count_fits = HasNoLoneOption,
     .adapter = AdapterForm::kAny,
     .tail = ParseTargetTest},
    PingWord("-fcp /fcp -fcping /fcping", &CommandState::bFCPingTest),
    PingWord("-ctp /ctp -ctping /ctping", &CommandState::bCTPingTest),
    PingWord("-ftr /ftr -ftraceroute /ftraceroute", &CommandState::bCTFTRTest),
    PingWord("-fcep /fcep", &CommandState::bEchoPingTest, ParseEcho),
};

// Runs a test unless the exclusions leave it nothing to do, and then forgets them.
template <int (*Test)(DeviceRecord&)>
int WithExclusions(DeviceRecord& port) {
  if (const int refusal = CheckExDevicesToRunDiagnostics(port)) return refusal;
  const int result = Test(port);
  DeleteAllDeviceFromDisableDiagList();
  return result;
}

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bLoopBackTest, .port = DiagnosticsLoopbackTest},
    {.flag = &CommandState::bReadWriteBufferTest,
     .port = WithExclusions<RunDiagnosticsReadWriteBufferTest>},
    {.flag = &CommandState::bFCPingTest,
     .guards = {NeedsPhysicalPort},
     .port = WithExclusions<RunFCPingTest>},
    {.flag = &CommandState::bCTPingTest,
     .guards = {NeedsPhysicalPort},
     .port = WithExclusions<RunCTPingTest>},
    {.flag = &CommandState::bCTFTRTest,
     .guards = {NeedsPhysicalPort},
     .port = WithExclusions<StartAdapterDiagnosticsCTFabricTraceRouteTest>},
    {.flag = &CommandState::bEchoPingTest, .guards = {NeedsPhysicalPort}, .port = RunEchoPingTest},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
