// Saving, overwriting and erasing flash regions as plain bytes. Nothing looks at the contents.
// Unless said otherwise the messages are text, also in XML mode.
#pragma once

#include <cstdint>
#include <string>

#include "command/state.h"

namespace kavu {

struct DeviceRecord;

int VFABSaveAdapterFlashRegionToFile(const DeviceRecord& port, uint32_t region,
                                     const std::string& path);
// Each adapter into "<model>_<serial number>_<name>". The result is the last failure, if any.
int VFABSaveAllAdaptersFlashRegionToFile(uint32_t region, const std::string& name);

// Writes a file over the start of a region: 0, 201, or 6 for a file longer than the region.
int VFABUpdateAdapterFlashRegionFromBinFile(const DeviceRecord& port, uint32_t region,
                                            const std::string& path);
// Each adapter of the family. The result is the last failure, if any.
int VFABUpdateAllAdaptersFlashRegionFromBinFile(uint32_t region, const std::string& path,
                                                AdapterFamily family);

// A region that has a name in messages, and a result of its own.
struct BinaryRegion {
  uint32_t code;
  const char* label;
  int failure;
};
// Writes a file over its start, and does not wait for an adapter that is being reset.
int UpdateBinaryRegion(const DeviceRecord& port, const std::string& path,
                       const BinaryRegion& region);

// Fills a region with 0xFF and prints nothing: 0, 201, 286, 38, 36, 115 or 220.
int VFABEraseAdapterFlashRegion(const DeviceRecord& port, uint32_t region);
// The same with a progress line. The second names the region by its code, and fails with 220.
// `erased_through`: a port of the same card that erased it earlier in a run over all adapters,
// which a failure then says the card holds.
int EraseNamedRegion(const DeviceRecord& port, uint32_t region, const char* label,
                     const DeviceRecord* erased_through = nullptr);
int VFABFlashRegionEraseHBAPort(const DeviceRecord& port, uint32_t region,
                                const DeviceRecord* erased_through = nullptr);
// Every physical port with that subsystem device id, whatever its family; 218 when any failed.
int VFABEraseFlashRegionAllHBAs(uint32_t region, uint32_t ssdid);

// Erases what the iSCSI driver keeps on an R7N adapter. It reports in XML too.
int EraseiSCSIDriverUseRegion(const DeviceRecord& port);

}  // namespace kavu
