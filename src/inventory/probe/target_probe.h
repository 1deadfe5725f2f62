// Finding the targets of a port and asking each what it is.
#pragma once

#include "inventory/records.h"

namespace kavu {

// Builds the port's target list anew from the targets that the driver has discovered.
void RetrieveTargetSummaryForDevice(const DeviceRecord& port);
// Probes a known target again and refreshes its LUN records. -1 when it does not answer.
int QueryNPIVTargetInformation(const DeviceRecord& port, TargetRecord& target);

// The steps that every source of targets shares.

// A configured target that has not answered yet.
TargetRecord CreateNewTarget();
// Drivers list such names in unused slots.
bool IsNullTarget(const Wwn& wwnn);
// Tests the target, notes the answer in its flags and returns it.
bool ProbeReadiness(const DeviceRecord& port, TargetRecord& target);
// Whether the driver has NVMe information on the target, which is then stored.
bool ReadNvmeTargetInfo(const DeviceRecord& port, TargetRecord& target);
// Asks for the vendor and the product, and applies what follows from them. Whether it answered.
bool IdentifyTarget(const DeviceRecord& port, TargetRecord& target);
// Decides whether the target's LUNs are asked for their names.
void UpdateTargetWithOEMParameters(TargetRecord& target);
// Whether the stored beacon state could be read.
bool LoadBeaconState(const DeviceRecord& port, TargetRecord& target);

}  // namespace kavu
