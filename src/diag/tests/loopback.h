// The loopback test: the adapter sends frames to itself and counts the errors in what comes back.
#pragma once

#include <cstdint>
#include <string>

#include "diag/tests/diag_table.h"
#include "xml/adapter_element.h"

namespace kavu {

// What one pass found, over all its attempts.
struct LoopbackTestResult {
  std::string text;
  int32_t crc_errors = 0;
  int32_t disparity_errors = 0;
  int32_t frame_length_errors = 0;
  int result_code = 0;  // 0, 40, 41 or 42
  std::string detail;
};

// The command. Refuses with 8, 120 or 48; otherwise as StartAdapterDiagnosticsLoopbackTest.
int DiagnosticsLoopbackTest(DeviceRecord& port);
// The run, without the checks of board, driver and type. The last pass's result code, or 48.
int StartAdapterDiagnosticsLoopbackTest(DeviceRecord& port);
// The run on the worker thread. Returns g_iDiagResult.
int CreateLoopbackThreadTest(DeviceRecord& port);
// One pass. It tries up to 30 times while the adapter is busy or counts errors.
LoopbackTestResult DiagnosticsLoopBackTest(const DeviceRecord& port, DiagTable& table);

// 0 when the chip can run the loopback type and the pattern that the user has chosen, else 48.
int CheckSupportedLoopbackType(const DeviceRecord& port);
// An OEM card that has no loopback.
bool isOrvyBarsicCard(const DeviceRecord& port);

// The head of the result table, and its form with an "Active" column.
void PrintDiagnosticsLoopbackHeader();
void PrintWindowsDiagnosticsLoopbackHeader();
// The line of a good pass is overwritten by the next; that of a failed one stays.
void PrintDiagnosticsLoopBackResult(const DiagTable& table, const LoopbackTestResult& result);
// Returns the result code, which also becomes g_iDiagResult.
int XML_EmitHBALoopbackTestResult(const DeviceRecord& port, const LoopbackTestResult& result,
                                  xml::Framing framing = xml::kWholeDocument);

}  // namespace kavu
