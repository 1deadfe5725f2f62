// The writers of the converged adapters, each of which takes only its own regions and only as far
// as the update request allows. They return 0, a refusal (8 or 19), or the device API's status.
#pragma once

#include <cstdint>

#include "frame/bytes.h"
#include "zdm/types.h"

namespace kavu {

struct DeviceRecord;

// This one alone passes zdm::kRebootNeeded on; the others return it as 0.
zdm::Status EthernetUpdateOptionRom(const DeviceRecord& port, ByteView data, uint32_t region,
                                    uint16_t option);
zdm::Status FCUpdateOptionRom(const DeviceRecord& port, ByteView data, uint32_t region,
                              uint16_t option);
zdm::Status EthernetUpdateR7NOptionRom(const DeviceRecord& port, ByteView data, uint32_t region,
                                       uint16_t option);
zdm::Status FCUpdateR7NOptionRom(const DeviceRecord& port, ByteView data, uint32_t region,
                                 uint16_t option);
// Takes any region, and lets the adapter reset.
zdm::Status FCUpdateKesraOptionRom(const DeviceRecord& port, ByteView data, uint32_t region);

// The region of the NIC firmware on an R7N chip of this revision.
uint32_t R7NFirmwareRegion(uint16_t chip_revision);

}  // namespace kavu
