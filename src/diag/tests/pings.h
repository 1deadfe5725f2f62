// Three ways to ask whether a port's targets can be reached: by SCSI INQUIRY (the FC ping), by the
// fabric's ping, and by its trace route.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "diag/tests/target_results.h"

namespace kavu {

// The commands. 46 without targets, 45 when all are excluded; otherwise the run's result.
int RunFCPingTest(DeviceRecord& port);
int RunCTPingTest(DeviceRecord& port);
int RunCTFabricTraceRouteTest(DeviceRecord& port);

// The runs. 0 whatever the targets did, with the verdict in g_iDiagResult; 119 without targets; 48.
int StartAdapterDiagnosticsFCPingTest(DeviceRecord& port);
int StartAdapterDiagnosticsCTPingTest(DeviceRecord& port);
int StartAdapterDiagnosticsCTFabricTraceRouteTest(DeviceRecord& port);

// The runs on the worker thread. They return g_DiagState.
int CreateFCPingThreadTest(DeviceRecord& port);
int CreateCTPingThreadTest(DeviceRecord& port);
int CreateCTFabricTraceRouteThreadTest(DeviceRecord& port);

// One pass of each.
DiagTestResults DiagnosticsFCPingTest(const DeviceRecord& port, DiagTable& table);
DiagTestResults DiagnosticsCTPingTest(const DeviceRecord& port, DiagTable& table);
DiagTestResults DiagnosticsCTFabricTraceRouteTest(const DeviceRecord& port, DiagTable& table);

// The pings of a single target, which print nothing.
struct PingRequest {
  std::string_view port_name;
  int count;                   // 100 when it is negative
  bool stop_on_error = false;  // otherwise the last attempt decides
};
struct PingOutcome {
  int result;
  std::string text;
  uint32_t milliseconds = 0;
};
// 0; 8; 46; 132; 118; 192.
PingOutcome DiagnosticsFCPing(const DeviceRecord* port, const PingRequest& request);

enum class CtCommandKind { kPing = 1, kTraceRoute = 2 };
// Through the HBA API. 0; 8; 206 to 208; 209 for a failed ping and 210 for a failed trace route.
PingOutcome DiagnosticsCTCommand(const DeviceRecord* port, const PingRequest& request,
                                 CtCommandKind kind);

// The kinds of GetSwitchWWN; any other is the switch that the port is attached to.
inline constexpr uint8_t kPrincipalSwitchName = 0;
inline constexpr uint8_t kAdjacentPortName = 1;
// The query's status. `name` changes only when that is 0.
int GetSwitchWWN(const DeviceRecord& port, Wwn& name, uint8_t kind);

}  // namespace kavu
