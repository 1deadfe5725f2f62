// Writes one firmware region straight from a file, over the start of what the region holds.
#pragma once

#include <cstdint>
#include <string>

namespace kavu {

struct DeviceRecord;

// For either copy of the RISC firmware, the soft ROM and the FCoE firmware. 0 or 201; failures are
// printed as text, also in XML mode. The region is written in place, and a write that fails gets
// its old bytes back; the failure says what then holds, or leaves that to `in_force` when given.
int VFABFlashRegionUpdate(const DeviceRecord& port, const std::string& path, uint32_t region,
                          const char** in_force = nullptr);

}  // namespace kavu
