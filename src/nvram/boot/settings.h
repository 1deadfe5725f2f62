// The boot fields of HBAParamsRecord, from and to a port's NVRAM. An EFI host (g_bIsIA64Host) has
// only one boot device and the login switches.
#pragma once

#include "nvram/parameters.h"

namespace kavu {

// Whether the port can have its boot LUN assigned by the fabric.
bool HasFabricAssignedBootLun(const DeviceRecord& port);

// Renews one copy of the NVRAM and returns the API's status. Even after a failure it decodes the
// boot fields, from the copy as it stood; the record's other fields are left alone.
int GetBootDeviceInfo(DeviceRecord& port, HBAParamsRecord& record,
                      NvramSet which = NvramSet::kCurrent);
// The same for a supported adapter. 0, 7, or 90 when the read fails.
int GetAdapterBootDeviceInfo(DeviceRecord& port, HBAParamsRecord& record);
// Traces the boot fields.
void PrintStructBootParamsInfo(const DeviceRecord& port, const HBAParamsRecord& record);

// Write the boot fields, or only the switches of NVMe boot, over the current copy and store that.
// They return the result of updateNVRam.
int SetBootDeviceInfo(DeviceRecord& port, const HBAParamsRecord& record);
int SetNVMeBootSwitches(DeviceRecord& port, const HBAParamsRecord& record);

}  // namespace kavu
