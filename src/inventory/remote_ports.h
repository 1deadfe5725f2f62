// What the driver of a Zolt port knows about the roles and the encryption of remote ports.
#pragma once

#include "frame/status.h"

namespace kavu {

struct DeviceRecord;

// What a report names when the roles and encryption of the remote ports could not be read.
inline constexpr char kSessionsRead[] = "the remote port sessions";

// Copy each target's entry into its record. 0; negative for another chip or a driver that lacks
// the query; kSessionsUnread when the chip or the query failed, which marks each target's
// `session_unread`.
inline constexpr int kSessionsUnread = kDeviceCallFailed;
int RetrieveRemotePortInfoForTargets(const DeviceRecord& port);
int RetrieveSecureInfoForTargets(const DeviceRecord& port);

}  // namespace kavu
