// Records the versions of a new image in the VPD. Nothing is written unless every keyword that must
// be patched could be, and nothing is printed. `size` is that of the region in the layout.
#pragma once

#include <cstdint>

#include "flash/image/version_records.h"
#include "frame/buffer.h"

namespace kavu {

struct DeviceRecord;

// One region each. `saved`, if given, receives what was written.
// The two NIC regions of the first converged generation; 26 for any other.
int UpdateNicVpdRegion(const DeviceRecord& port, const FlashImageVersionRecord& versions,
                       uint32_t region, uint32_t size, uint16_t option, Buffer* saved = nullptr);
// Its two FC regions; 36 for any other.
int UpdateFCVpdRegion(const DeviceRecord& port, const FlashImageVersionRecord& versions,
                      uint32_t region, uint32_t size, uint16_t option, Buffer* saved = nullptr);
// Any VPD region from R7N on. Waits for a reset to end, and reads the region back.
int UpdateR7NVpdRegion(const DeviceRecord& port, const FlashImageVersionRecord& versions,
                       uint32_t region, uint32_t size, uint16_t option, Buffer* saved = nullptr);

// The adapter VPD (0x81) from R7N on, and one FC VPD of Kesra: UpdateR7NVpdRegion, traced.
int UpdateAndRestoreR7NVPD(const DeviceRecord& port, const FlashImageVersionRecord& versions,
                           uint32_t size, uint16_t option);
int UpdateAndRestoreKesraFcVPD(const DeviceRecord& port, const FlashImageVersionRecord& versions,
                               uint32_t size, uint32_t region, uint16_t option);

// Both regions of a pair. One that is damaged, or the first if it is blank, becomes the other's
// copy.
int UpdateAndRestoreNicVpds(const DeviceRecord& port, const FlashImageVersionRecord& versions,
                            uint32_t size, uint16_t option);
int UpdateAndRestoreFCVpds(const DeviceRecord& port, const FlashImageVersionRecord& versions,
                           uint32_t size, uint16_t option);

// 0 when the region holds a VPD; kVpdBlank, kVpdCorrupted, or why it could not be read.
int CheckForValidVpdRegion(const DeviceRecord& port, uint32_t region, uint32_t size);

// The VPD status of the last Kesra or Fenno update.
void UpdateVpdRetCode(int status);
int GetVpdUpdateRetCode();

}  // namespace kavu
