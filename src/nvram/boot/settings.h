// The boot fields of HBAParamsRecord, from and to a port's NVRAM. An EFI host (g_bIsIA64Host) has
// only one boot device and the login switches.
#pragma once

#include <string>

#include "nvram/parameters.h"

namespace kavu {

// Whether the port can have its boot LUN assigned by the fabric.
bool HasFabricAssignedBootLun(const DeviceRecord& port);

// Renews one copy of the NVRAM and returns the API's status. Even after a failure it decodes the
// boot fields, from the copy as it stood; the record's other fields are left alone. 81 when a
// variable cannot be decoded: the record then holds only some of them, to be neither shown nor
// written.
int GetBootDeviceInfo(DeviceRecord& port, HBAParamsRecord& record,
                      NvramSet which = NvramSet::kCurrent);
// The same for a supported adapter. 0, 7, or 90 when the read fails.
int GetAdapterBootDeviceInfo(DeviceRecord& port, HBAParamsRecord& record);
// Traces the boot fields.
void PrintStructBootParamsInfo(const DeviceRecord& port, const HBAParamsRecord& record);

// Writes the boot fields over a copy of the current one and stores that. The API's status when an
// edit fails, with nothing stored, else the result of updateNVRam.
int SetBootDeviceInfo(DeviceRecord& port, const HBAParamsRecord& record);
// The same; after an image that read back damaged, `in_force` says whether the old one is back.
int SetBootDeviceInfo(DeviceRecord& port, const HBAParamsRecord& record, std::string& in_force);
// The same, for a caller that keeps the sentence as a C string (KeptText).
int SetBootDeviceInfo(DeviceRecord& port, const HBAParamsRecord& record, const char*& in_force);
// The current copy with only the switches of NVMe boot written over it. The API's status.
[[nodiscard]] zdm::Status WithNVMeBootSwitches(const DeviceRecord& port,
                                               const HBAParamsRecord& record, NvramCopy& image);

}  // namespace kavu
