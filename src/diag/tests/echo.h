// The ELS echo test: ECHO requests to one target or switch, which must come back at full length.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "diag/tests/diag_table.h"

namespace kavu {

// One exchange.
struct ElsEchoPingResult {
  uint32_t sequence = 0;  // in its pass, from 1
  uint32_t frames_sent = 0;
  uint32_t frames_received = 0;
  Wwn destination{};
  int status = 0;  // 0, 196 or 197
  const char* text = "Unsuccessful";
  TestPattern pattern{};
  uint32_t response_length = 0;  // with the frame's CRC
  float milliseconds = 0;
};

// The command: the run, after which the destinations are forgotten.
int RunEchoPingTest(DeviceRecord& port);
// The run. 0 or 42; 195 for a link that is down; 207 without a destination. XML mode shows only
// the refusals.
int StartAdapterDiagnosticsEchoPingTest(DeviceRecord& port);
// The run on the worker thread. Returns g_DiagState.
int CreateEchoElsPingThreadTest(DeviceRecord& port);

// One pass to table.destination: an exchange for each whole 252 bytes of the size, at least one.
std::vector<ElsEchoPingResult> DiagnosticsElsEchoPingTest(const DeviceRecord& port,
                                                          DiagTable& table);
void PrintDiagnosticsElsEchoPingTestResult(std::span<const ElsEchoPingResult> results);

}  // namespace kavu
