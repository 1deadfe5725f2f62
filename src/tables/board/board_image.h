// The two forms of a converged adapter's board configuration: subsystem ids, MAC addresses and a
// checksum.
#pragma once

#include <array>
#include <cstdint>

#include "frame/bytes.h"

namespace kavu {

using BoardMac = std::array<uint8_t, 6>;

struct BoardForm {
  size_t size;
  size_t checksum;
  bool may_be_unsealed;  // a stored checksum of 0 is not checked
  size_t macs;
  size_t kept_macs;  // the slots that an update leaves as they are
  size_t iscsi_ids;  // the SSVID, then the SSDID
};
inline constexpr BoardForm kR7NBoardForm = {.size = 4096,
                                            .checksum = 0xFFC,
                                            .may_be_unsealed = true,
                                            .macs = 0x800,
                                            .kept_macs = 8,
                                            .iscsi_ids = 0x1A0};
// Also that of Pavon.
inline constexpr BoardForm kKesraBoardForm = {.size = 20480,
                                              .checksum = 0x1C,
                                              .may_be_unsealed = false,
                                              .macs = 0x400,
                                              .kept_macs = 16,
                                              .iscsi_ids = 0x1810};

// Stores at `index` the checksum that makes the area's 32-bit words sum to 0, and returns it.
uint32_t ComputeFeatureConfigAreaChecksum(ByteWriter area, size_t index);
// Seals the image at the start of a region.
uint32_t ComputeBrdConfigChecksum(const BoardForm& form, ByteWriter region);
// 0, or 14 when that image is not sealed.
int ValidateBrdConfigChecksum(const BoardForm& form, ByteView region);

// The address in a slot, first octet first.
BoardMac MacOfSlot(const BoardForm& form, ByteView image, size_t slot);
// Gives a new image the addresses that the board has.
void PreserveBrdConfigData(const BoardForm& form, ByteWriter image, ByteView current);
// Traces every `step`th slot from `first` and below `end`.
void PrintMacAddresses(const BoardForm& form, ByteView image, size_t first, size_t end,
                       size_t step);
// The ENode address of a port, counted from 0. It is traced with the port's other addresses.
BoardMac GetENodeMacAddress(const BoardForm& form, ByteView image, uint8_t port_index);

}  // namespace kavu
