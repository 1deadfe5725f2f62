// The read/write buffer test: a pattern goes into each target's data buffer and is read back.
#pragma once

#include "diag/tests/target_results.h"

namespace kavu {

// The command. 46 without targets, 45 when all are excluded; otherwise the run's result.
int RunDiagnosticsReadWriteBufferTest(DeviceRecord& port);
// The run. Its verdict, which is 0, 42 or in XML mode -1; 119 without targets; 48.
int StartAdapterDiagnosticsReadWriteBufferTest(DeviceRecord& port);
// The run on the worker thread. Returns g_DiagState.
int CreateReadWriteBufferThreadTest(DeviceRecord& port);
// Checks the exclusions, runs on the worker thread and forgets them. Returns g_iDiagResult.
int RunDiagnosticsRwBufferTest(DeviceRecord& port);
// One pass.
DiagTestResults DiagnosticsReadWriteBufferTest(const DeviceRecord& port, DiagTable& table);

}  // namespace kavu
