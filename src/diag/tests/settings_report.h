// The two blocks that show the settings of a test.
#pragma once

#include "diag/tests/diag_table.h"

namespace kavu {

// "Diagnostics Settings", before a run. It settles in `table` what it has to show: the size of a
// jitter pattern's frame, and the attached switch as an echo's missing destination.
void PrintDiagnosticsDataParams(DeviceRecord* port, DiagTable& table, TestMode mode);
// "Diagnostics Test Configuration", above the results of a pass.
void PrintCurrDiagnosticsParams(const DeviceRecord* port, const DiagTable& table, TestMode mode);
// The first block, for the settings as they are now. Returns 0.
int DisplayDiagnosticSettings(DeviceRecord* port, TestMode mode);

}  // namespace kavu
