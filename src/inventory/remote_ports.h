// What the driver of a Zolt port knows about the roles and the encryption of remote ports.
#pragma once

namespace kavu {

struct DeviceRecord;

// Copy each target's entry into its record. 0, or negative for another chip or a failed query.
int RetrieveRemotePortInfoForTargets(const DeviceRecord& port);
int RetrieveSecureInfoForTargets(const DeviceRecord& port);

}  // namespace kavu
