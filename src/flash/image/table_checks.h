// Checks the layout table of a multiboot image against an adapter, before any component is read.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "flash/image/layout_table.h"
#include "frame/bytes.h"

namespace kavu {

// The R7N revision that has a firmware region of its own.
inline constexpr uint16_t kR7NB0Revision = 0x54;

// The regions that, when a file has them, must be there for the adapter's chip revision.
std::vector<uint32_t> ILT_InitR7NRegionsToUpdate(uint16_t chip_revision);
std::vector<uint32_t> ILT_InitKesraRegionsToUpdate(uint16_t chip_revision);
std::vector<uint32_t> ILT_InitPavonRegionsToUpdate(uint16_t chip_revision);
std::vector<uint32_t> ILT_InitFennoSecuredOnlineRegionsToUpdate(uint16_t chip_revision);
std::vector<uint32_t> ILT_InitZoltOnlineRegionsToUpdate(uint16_t chip_revision);

// Whether the table is whole, known, and meant for the adapter: 0 or a kIlt... status.
// The first serves R7N and, with chip revision 0, the first converged generation.
int ValidateILTImageHeader(uint16_t ssdid, uint16_t ssvid, ByteView image, uint16_t chip_revision);
int ValidateKesraILTImageHeader(uint16_t ssdid, uint16_t ssvid, ByteView image,
                                uint16_t chip_revision);
int ValidatePavonILTImageHeader(uint16_t ssdid, uint16_t ssvid, ByteView image,
                                uint16_t chip_revision);
int ValidateFennoILTImageHeader(uint16_t ssdid, uint16_t ssvid, ByteView image,
                                uint16_t chip_revision);
int ValidateZoltILTImageHeader(uint16_t ssdid, uint16_t ssvid, ByteView image,
                               uint16_t chip_revision);

// The region codes of an update procedure, in the order of writing.
using UpdateSequence = std::span<const uint32_t>;

// Trace how many regions of the sequence, its last aside, the file has. 0 however few they are,
// kIltBadSignature or kIltUnknownVersion.
int ValidateILTImageRegionsToUpdate(ByteView table, UpdateSequence sequence,
                                    uint16_t chip_revision);
int ValidateKesraILTImageRegionsToUpdate(ByteView table, UpdateSequence sequence,
                                         uint16_t chip_revision);
int ValidatePavonILTImageRegionsToUpdate(ByteView table, UpdateSequence sequence,
                                         uint16_t chip_revision);
int ValidateFennoILTImageRegionsToUpdate(ByteView table, UpdateSequence sequence,
                                         uint16_t chip_revision);
int ValidateZoltILTImageRegionsToUpdate(ByteView table, UpdateSequence sequence,
                                        uint16_t chip_revision);

// kComponentTooLarge when the first component for `region` exceeds `flash_size`, else 0.
int ValidateILTRegionLen(ByteView table, uint32_t region, uint32_t flash_size);
// 0 when the entry suits an adapter of this chip revision, else a negative component code.
int ValidateImageChipRevision(const ILTRegionEntry& entry, uint16_t chip_revision);

}  // namespace kavu
