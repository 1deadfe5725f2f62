// How menus describe a target.
#pragma once

#include <string>

#include "inventory/records.h"

namespace kavu {

// "FCP Disk ", "Tape " and so on; the first word of a target's item.
const char* TargetTypeWord(const TargetRecord& target);
// The product revision, or the firmware revision of an NVMe target.
std::string RevisionText(const TargetRecord& target);

// A further line of an item: "\n\t   Label                        : value".
std::string DetailLine(const char* label, const std::string& value);
// The detail lines Vendor and Product ID, of a LUN's inquiry.
std::string ProductLines(const InquiryData& inquiry);
// Those of a target of `port`, as its listings show them (ListedTargetFact): Unknown when its
// inquiry failed though it answered, its state when it is not online.
std::string ProductLines(const DeviceRecord& port, const TargetRecord& target);
// The product revision as such a listing shows it.
std::string ListedRevision(const DeviceRecord& port, const TargetRecord& target);
// The detail lines Port Name and Port ID.
std::string AddressLines(const TargetRecord& target);
// The type word and those four lines.
std::string TargetSummary(const DeviceRecord& port, const TargetRecord& target);

// Which of the driver's records tell a target's role and session.
enum class SessionSource { kRemotePorts, kSecurePorts };
// Brings the better kind that the driver has into the port's targets.
SessionSource FetchSessions(const DeviceRecord& port);

struct SessionText {
  const char* role;
  const char* state;
  bool secure;
  bool state_out_of_range = false;  // a secure session in a step that has no name
};
// `both_roles` is the word for a port that is initiator and target.
SessionText DescribeSession(const TargetRecord& target, SessionSource source,
                            const char* both_roles);

}  // namespace kavu
