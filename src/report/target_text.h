// What the text reports of several features say about a target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "frame/bytes.h"
#include "frame/status.h"
#include "report/outcome.h"

namespace kavu {

struct DeviceRecord;
struct TargetRecord;
enum class TargetFact : uint8_t;

// The rule that ends the block of a target or a LUN.
inline constexpr size_t kBlockRuleWidth = 60;

// "No fabric attached devices on selected HBA %u!"
Outcome NoTargetsOn(const DeviceRecord& port, int result = kTargetNotFound);
// The same as a report of the port's targets or LUNs says it: a port that sees no target (its link
// down, not online, or an empty fabric) is in a state, which fails nothing. A port whose target
// list could not be read whole is unread (PortUnread) instead.
Outcome NoTargetsState(const DeviceRecord& port);
// "Online", or the state of a target that is not: "Unconfigured" or "Offline".
const char* TargetStateText(const TargetRecord& target);
// In a target's element of the XML reports of its LUNs, the state that stands in their place, as
// the text's "Status" line: <Status>Offline</Status>. Nothing for a target that is online.
void EmitTargetState(const TargetRecord& target);
// "Target <port name> (HBA %u) is offline!", 119: a change aimed at the target, or a LUN of it,
// leaves it as it is. Its LUNs are not known, which is its state and fails nothing else.
Outcome OfflineTarget(const DeviceRecord& port, const TargetRecord& target);
// "Unable to read every LUN of Target <port name> (HBA %u)!", 9, when the target's LUN list was not
// read whole: a change of all its LUNs, or a pick among them, could miss one. OfflineTarget for a
// target that is not online, whose LUNs were not asked for. Else nothing.
std::optional<Outcome> UnreadLunsOf(const DeviceRecord& port, const TargetRecord& target);
// A fact of the target as a report shows it: `value`, or "Unknown" when its read failed, which the
// command's end names ("the inquiry data of Target <port name>") and fails for.
std::string TargetFactText(const DeviceRecord& port, const TargetRecord& target, TargetFact fact,
                           std::string value);
// The same in a listing of the port's targets, which shows a target that is not online, and so was
// never asked, in its state ("Offline") in place of the fact. "N/A" stays for a fact that the
// target reported it does not have.
std::string ListedTargetFact(const DeviceRecord& port, const TargetRecord& target, TargetFact fact,
                             std::string value);
// Notes each fact of the target whose read failed, for a report that shows them in a form of its
// own.
void NoteUnreadFacts(const DeviceRecord& port, const TargetRecord& target);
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
