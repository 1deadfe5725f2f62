// Fits the boot code in flash to the adapter's identity anew, as after a change of its NVRAM.
#pragma once

namespace kavu {

struct DeviceRecord;

// 0, 201, 34, 286, or the status of the step that failed.
int FixAdapterOptionRomBootCode(const DeviceRecord& port);
// Once for each adapter: the last result other than 0; 8 without adapters.
int FixAllAdaptersOptionRomBootCode();

}  // namespace kavu
