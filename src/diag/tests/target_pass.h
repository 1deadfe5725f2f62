// What the tests of a port's targets share. A pass visits each target that is not excluded, reads
// its link counters, sends it a burst of commands and reads the counters again.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "diag/tests/target_results.h"
#include "inventory/records.h"

namespace kavu {

// The commands of a burst when no count is given.
inline constexpr uint32_t kContinuousBurst = 100;

// One target's turn in a pass.
struct TargetVisit {
  const DeviceRecord& port;
  TargetRecord& target;
  DiagTable& table;
  DiagTestResults& earlier;  // of this pass
  DiagTestResult result;

  uint32_t burst() const { return table.continuous() ? kContinuousBurst : table.count; }
  void Fail(TargetVerdict status, std::string text, std::string detail);

  // Puts the target's counters in the result. False, with the result failed, when there are none.
  bool ReadCountersBefore();
  // Nothing, with the result failed, when they cannot be read.
  std::optional<LinkErrors> ReadCountersAfter();
  // Reads them, and passes the target when none has moved.
  void JudgeByCounters();
};

// How the four tests differ.
struct TargetTest {
  TestMode mode;
  // Tests a target that is online.
  void (*visit)(TargetVisit& visit);
  const char* all_excluded = "All devices are currently disabled!";
  bool drops_interrupted = false;  // a target's result is dropped once a stop is requested
};

LinkErrors operator-(const LinkErrors& after, const LinkErrors& before);

// One pass.
DiagTestResults VisitTargets(const TargetTest& test, const DeviceRecord& port, DiagTable& table);
// The run. 0 once it is carried out, with its verdict in g_iDiagResult; 119 or 48.
int RunTargetPasses(const TargetTest& test, const DeviceRecord& port);
// What a command checks first: 0, or after a line of text 46 or 45.
int CheckTargetsLeft(const TargetTest& test, const DeviceRecord& port);

// The end of a SCSI command to a target's LUN 0.
struct ScsiOutcome {
  zdm::Status status = 0;
  std::array<uint8_t, 80> sense{};

  // Whether the target does not know the command.
  bool illegal_request() const;
  // Traces the sense codes as a warning, if there are any.
  void TraceSense(const char* test_name) const;
};
using CommandBlock = std::array<uint8_t, 10>;
ScsiOutcome SendToTarget(const DeviceRecord& port, const TargetRecord& target,
                         const CommandBlock& block, ByteView out, ByteWriter in);

// "(0x20000075) (Failed)", as the details end.
std::string StatusInParentheses(zdm::Status status);

}  // namespace kavu
