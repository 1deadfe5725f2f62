// The facts about one target that its reports show, in text and XML.
#pragma once

#include "report/lines.h"

namespace kavu {

struct DeviceRecord;
struct TargetRecord;

// The link speed display has a target's speed in place of its addresses, type and LUN count.
enum class TargetDetail { kLinkSpeed, kFull };

// The target report. These may ask the driver about the session, the fabric and the link speed.
Rows TargetLines(DeviceRecord& port, TargetRecord& target, TargetDetail detail);
Rows TargetAttributes(DeviceRecord& port, TargetRecord& target, TargetDetail detail);

// The listing of slow devices: its lines, and its XML leaves before and inside ZefnStatus.
Rows CongestedTargetLines(const DeviceRecord& port, const TargetRecord& target);
Rows CongestedTargetIdentity(const DeviceRecord& port, const TargetRecord& target);
Rows CongestedTargetEvents(const DeviceRecord& port, const TargetRecord& target);

// Prints the lines of a target and the rule below them.
void PrintTargetBlock(const Rows& lines);

// Whether the target's secure port record is about it, rather than empty or out of date.
bool HasSecurePortInfo(const TargetRecord& target);

}  // namespace kavu
