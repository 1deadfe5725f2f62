// Compares requests for NVMe boot drives with a port's block, merges them in and stores the result.
#pragma once

#include <string>

#include "nvram/boot/nvme_block.h"
#include "nvram/parameters.h"
#include "report/outcome.h"

namespace kavu {

// What the list's first request would do. The record's switches are only traced.
BootChange SearchNVMeBootDeviceEntryList(const HBAParamsRecord& record,
                                         const FcNVMeBootParams& block, BootRequests list);

// Completes each request from its target, if that is discovered, and merges it. Fails with 95 and
// the reason, without reporting it; the block is then half merged and must not be written.
Outcome UpdateNVMeBootDeviceEntryList(const DeviceRecord& port, FcNVMeBootParams& block,
                                      std::span<BootDeviceEntry> list);

// Writes the block and, once that is done, the record's switches. 0 or the first failure; after
// a failed write of the switches, `in_force` says which of them the adapter holds.
int SetNVMeParametersAndDriveMapping(DeviceRecord& port, const HBAParamsRecord& record,
                                     const FcNVMeBootParams& block, std::string& in_force);
// The merge and then that.
int SetNVMeBootConfiguration(DeviceRecord& port, const HBAParamsRecord& record,
                             FcNVMeBootParams& block, std::span<BootDeviceEntry> list,
                             std::string& in_force);
// The same, for a caller that keeps the sentence as a C string (KeptText).
int SetNVMeBootConfiguration(DeviceRecord& port, const HBAParamsRecord& record,
                             FcNVMeBootParams& block, std::span<BootDeviceEntry> list,
                             const char*& in_force);

}  // namespace kavu
