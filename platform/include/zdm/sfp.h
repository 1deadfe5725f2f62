// A port's transceiver, and the devices on its two-wire bus.
#pragma once

#include "zdm/types.h"

namespace zdm {

// The SFF-8472 pages: identity, then diagnostics.
inline constexpr uint16_t kSfpPageA0 = 0xA0;
inline constexpr uint16_t kSfpPageA2 = 0xA2;
inline constexpr uint32_t kSfpPageSize = 256;
inline constexpr uint32_t kSfpDataSize = 2 * kSfpPageSize;

}  // namespace zdm

extern "C" {

// Page A0h followed by page A2h.
zdm::Status ZDGetSFPData(zdm::Handle handle, uint32_t port, void* data, uint32_t size);

// `size` bytes at `offset` of the device with this bus address. `bus_status` may be null.
zdm::Status ZDReadSFPData(zdm::Handle handle, uint32_t port, uint16_t device, void* data,
                          uint16_t size, uint16_t offset, uint16_t option, uint16_t* bus_status);
zdm::Status ZDWriteSFPData(zdm::Handle handle, uint32_t port, uint16_t device, const void* data,
                           uint16_t size, uint16_t offset, uint16_t option, uint16_t* bus_status);
}
