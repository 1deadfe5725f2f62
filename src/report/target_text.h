// What the text reports of several features say about a target.
#pragma once

#include <cstddef>
#include <optional>

#include "frame/bytes.h"
#include "frame/status.h"
#include "report/outcome.h"

namespace kavu {

struct DeviceRecord;
struct TargetRecord;

// The rule that ends the block of a target or a LUN.
inline constexpr size_t kBlockRuleWidth = 60;

// "No fabric attached devices on selected HBA %u!"
Outcome NoTargetsOn(const DeviceRecord& port, int result = kTargetNotFound);
// "Online", or the state of a target that is not: "Unconfigured" or "Offline".
const char* TargetStateText(const TargetRecord& target);
// "Target <port name> (HBA %u) is offline!", 119: a change aimed at the target, or a LUN of it,
// leaves it as it is. Its LUNs are not known, which is its state and fails nothing else.
Outcome OfflineTarget(const DeviceRecord& port, const TargetRecord& target);
// "Unable to read every LUN of Target <port name> (HBA %u)!", 9, when the target's LUN list was not
// read whole: a change of all its LUNs, or a pick among them, could miss one. OfflineTarget for a
// target that is not online, whose LUNs were not asked for. Else nothing.
std::optional<Outcome> UnreadLunsOf(const DeviceRecord& port, const TargetRecord& target);
// "Unable to read the inquiry data of Target <port name> (HBA %u)!", 9, or the same of its NVMe
// information or its link speed, when such a read of a target that answered failed. Else nothing.
std::optional<Outcome> UnreadFactOf(const DeviceRecord& port, const TargetRecord& target);
// Why a change that names a target, or a LUN of it, that the lists lack refuses it in place of
// "not found": PortUnread when `target` is null and the port's target list was not read whole,
// else UnreadLunsOf. Nothing when it is truly absent.
std::optional<Outcome> MissingButUnread(const DeviceRecord& port, const TargetRecord* target);
// "Specified device not found", with a port name or a port id, and 119.
Outcome NoSuchTarget(ByteView name);

// The adapter header, a short heading of the target and a rule. Either record may be null, and in
// XML mode nothing is printed.
void PrintTargetHeader(DeviceRecord* port, const TargetRecord* target);

}  // namespace kavu
