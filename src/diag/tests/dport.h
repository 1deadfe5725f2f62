// The D-Port test: adapter and switch test the link between them, once.
#pragma once

#include <cstdint>

#include "diag/tests/dport_result.h"
#include "frame/bytes.h"
#include "zdm/dport.h"

namespace kavu {

// The command. Refuses with 49, 286, 7, 18 or 72; otherwise the result of the start.
int RunDPortDiagnosticTest(DeviceRecord& port);
// Runs and reports the test. Refuses with 70, 72, 98 or 75; otherwise the report's result.
int StartAdapterDPortDiagnosticsTest(DeviceRecord& port);
// The start on the worker thread. Returns g_iDiagResult.
int CreateDPortDiagnosticThreadTest(DeviceRecord& port);

// Whether the port's NVRAM makes it a diagnostic port.
bool CheckAdapterDPortOption(const DeviceRecord& port);

// The test with a reply in the first form, or in the second, which adds the optical power.
DPortTestResult DPortDiagnosticTest(const DeviceRecord& port);
DPortTestResult DPortDiagnosticTestV2(const DeviceRecord& port);

// The three calls of the device API, each tried up to ten times while the switch is not ready.
zdm::Status AppRunDportDiagTest(const DeviceRecord& port, zdm::DportData& data, uint32_t& size);
zdm::Status AppRunDportDiagTestEx(const DeviceRecord& port, zdm::DportReply& reply);
zdm::Status AppRunDportDiagTestEx2(const DeviceRecord& port, zdm::DportReplyV2& reply);

}  // namespace kavu
