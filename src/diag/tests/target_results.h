// What the read/write buffer test, the pings and the trace route found for each target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "diag/diag_status.h"
#include "diag/tests/diag_table.h"
#include "xml/adapter_element.h"

namespace kavu {

enum class TargetVerdict : int32_t {
  kGood = 0,  // or not failed yet
  kNotSupported = -1,
  kMiscompare = -7,
  kCtFailed = -9,
  kQueryFailed = -11,  // of the link counters, or an FC ping
  kLinkErrors = -12,
  kReadFailed = -13,
  kWriteFailed = -14,
  kAbsent = -16,
};

struct LinkErrors {
  uint32_t link_failures = 0;
  uint32_t sync_losses = 0;
  uint32_t signal_losses = 0;
  uint32_t invalid_crcs = 0;

  friend bool operator==(const LinkErrors&, const LinkErrors&) = default;
};

struct DiagTestResult {
  TargetVerdict status = TargetVerdict::kGood;
  std::string text = "Failed";  // the status column
  uint32_t target_id = 0;       // the port id of a target that has none
  PortId port_id{};
  uint32_t miscompares = 0;
  LinkErrors errors;  // during the test; the counts before it where there is no difference to take
  int result_code = kTestFailed;
  std::string detail;
  Wwn node_name{};
  Wwn port_name{};
  TestPattern received{};  // the start of the last data that differed,
  TestPattern expected{};  // and of the last that were written
};

// The results of one pass.
using DiagTestResults = std::vector<DiagTestResult>;

// The result for the same target as `like`, or null.
DiagTestResult* FindEntryRWBufferTestResultList(DiagTestResults& results,
                                                const DiagTestResult& like);
// Appends a result. One that the list has for the target only takes over its status and counts.
void AddEntryToRWBufferTestResultList(DiagTestResults& results, DiagTestResult result);

// The settings and the table. Counts the failures, and sets g_iDiagResult to 0 or 42.
void PrintDiagnosticsReadWriteBufferResult(const DeviceRecord& port, const DiagTestResults& results,
                                           const DiagTable& table, TestMode mode);
// The same in XML, where an unsupported test is no failure. Returns g_iDiagResult: 0 or -1.
int XML_EmitHBAReadWriteBufferTestResult(const DeviceRecord& port, const DiagTestResults& results,
                                         TestMode mode, xml::Framing framing = xml::kWholeDocument);

// "Diagnostics test failed for %d target(s) of HBA %u (%s)!": the last words of a buffer test that
// failed, in text and in its document.
std::string BufferTestFailedText(const DeviceRecord& port, size_t failed_targets);

// A terser form: a banner, then a line for each target, on which a good one is overwritten.
void PrintDiagnosticsReadWriteBufferHeader();
void PrintDiagnosticsReadWriteBufferResult2(const DeviceRecord& port,
                                            const DiagTestResults& results, const DiagTable& table);

}  // namespace kavu
