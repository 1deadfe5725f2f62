// What a D-Port test found, and its report.
#pragma once

#include <cstdint>
#include <string>

#include "frame/wwn.h"
#include "xml/adapter_element.h"

namespace kavu {

// Results of the command, most of which also serve as a record's overall result.
inline constexpr int kDPortUnexpectedReject = 56;
inline constexpr int kDPortUnexpectedPhase = 57;
inline constexpr int kDPortRetriesExceeded = 58;
inline constexpr int kDPortTimeout = 59;
inline constexpr int kDPortDisabled = 70;
inline constexpr int kDPortFailed = 71;
inline constexpr int kDPortNotStartable = 72;
inline constexpr int kDPortNotStarted = 73;
inline constexpr int kDPortRunning = 74;
inline constexpr int kDPortSkipped = 75;  // also: the link is too slow
inline constexpr int kDPortRemotePort = 76;
inline constexpr int kDPortStopped = 77;
inline constexpr int kDPortNoDynamicMode = 78;
inline constexpr int kDPortSwitchAbstains = 79;
inline constexpr int kDPortNoTransceiver = 98;

// The firmware's own verdicts.
enum DPortVerdict : uint8_t {
  kVerdictNotStarted = 0,
  kVerdictPassed = 1,
  kVerdictSkipped = 2,
  kVerdictFailed = 3,
  kVerdictRunning = 4,
  kVerdictRemotePort = 5,
  kVerdictStopped = 6,
};

struct DPortSubTest {
  uint8_t type = 0;
  uint8_t result = 0;
};

// Raw words, in 0.1 microwatts. Only the second reply form has them.
struct DPortPower {
  uint16_t receive = 0;
  uint16_t transmit = 0;
};

// The reply also has the switch's view of each test, which no report shows.
struct DPortTestResult {
  uint32_t instance = 0;
  uint32_t port_index = 0;
  Wwn port_name{};
  PortId port_id{};
  std::string start_time;  // both with their line end
  std::string end_time;
  uint16_t mailbox1 = 0;
  uint16_t mailbox2 = 0;
  uint32_t latency_ns = 0;
  uint32_t distance_meters = 0;
  uint8_t overall = 0;
  DPortSubTest electrical;
  DPortSubTest optical;
  DPortSubTest traffic;
  DPortPower switch_power;
  DPortPower adapter_power;
};

// The word for a verdict or an overall result. Sets g_iDiagResult to its number.
const char* GetDportTestResult(uint8_t code);

// As text or as XML. Either way 0 for a pass, else 56 to 59, 71, 77 or 78.
int DisplayAdapterDPortDiagnosticResult(DeviceRecord& port, const DPortTestResult& result);
// 0, or 71 when the adapter refused the test.
int XML_EmitDiagnosticsDPortTestResult(const DeviceRecord& port, const DPortTestResult& result,
                                       xml::Framing framing = xml::kWholeDocument);

}  // namespace kavu
