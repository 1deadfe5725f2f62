// Finding the LUNs of a target and asking each what it is.
#pragma once

#include <optional>
#include <string>

#include "inventory/records.h"

namespace kavu {

// Builds the target's LUN list anew. -1 when it stays empty.
int RetrieveLunsForTarget(const DeviceRecord& port, TargetRecord& target);
// Refreshes the LUN records that the target has, adding and removing none. The last one's result.
int QueryLunsForNPIVTarget(const DeviceRecord& port, TargetRecord& target);

// The LUN's world wide unique name. A target that lacks the page is not asked again.
void RetrieveWWULunNumberForLun(const DeviceRecord& port, TargetRecord& target, LunRecord& lun);
// The target's serial number, from one of its LUNs.
void RetrieveSerialNumberForTarget(const DeviceRecord& port, TargetRecord& target,
                                   const LunRecord& lun);
// Marks the LUN as a namespace when its target is an NVMe target, and a disk's namespace id.
void MarkIfNamespace(const TargetRecord& target, LunRecord& lun);

// The operating system's name for the LUN; empty when the driver has none, nothing when it could
// not be asked.
std::optional<std::string> GetSingleTargetsOSMapping(const DeviceRecord& port,
                                                     const TargetRecord& target, uint16_t lun);
// Refreshes those names for the presented LUNs of the core list.
void CoreUpdateLunOSDeviceName();

}  // namespace kavu
