// A port's congestion events, I/O throttling and virtual lanes.
#pragma once

#include "report/lines.h"
#include "report/outcome.h"
#include "xml/adapter_element.h"

namespace kavu {

// Congestion management is off in NVRAM, or the chip or driver lacks the part that was asked for.
inline constexpr int kCongestionFeatureOff = 267;
// The refusal of a port whose NVRAM has it off.
Outcome CongestionManagementOff(const DeviceRecord& port);

// The congestion block of the general information, as lines and as attributes of XML format 2.
Rows CongestionSummaryLines(DeviceRecord& port);
Rows CongestionSummaryAttributes(DeviceRecord& port);
// Prints those lines.
void DisplayAdapterSCMInfo(DeviceRecord& port);

// The status command, in text or XML.
int DisplayAdapterSanCongMgmtStatus(DeviceRecord& port);
// Its XML form. `with_status` decides on the status block, whatever the framing.
int XML_EmitSANCongestionHbaPortInfo(DeviceRecord& port, xml::Framing framing = xml::kWholeDocument,
                                     bool with_status = true);

// One line each. 0, or kCongestionFeatureOff.
int DisplayAdapterIOThrottlingStatus(DeviceRecord& port);
int DisplayAdapterVirtualLaneStatus(DeviceRecord& port);

}  // namespace kavu
