// Checks a whole chain of boot images against a PCI function, and fits it to an adapter.
#pragma once

#include <cstdint>
#include <string_view>

#include "flash/image/pci_rom.h"
#include "frame/bytes.h"

namespace kavu {

// What every image of a chain must be as it stands in the file, before anything is fitted: made
// for the adapter maker's hardware, and, if a BIOS, sealed by its own checksum. 0, kFcodeWrongChip
// for another vendor's image or kBiosBadChecksum.
int CheckImageAsRead(ByteView chain, const PciImage& image);

// Whether a chain of FC or FCoE boot code is whole and suits the function. These and the checks of
// each image that they make refuse what CheckImageAsRead refuses.
bool ValidateFCoEPciHeaders(ByteView chain, uint16_t device_id);
// The same for iSCSI boot code.
bool ValidateiSCSIPciHeaders(ByteView chain, uint16_t device_id);
// The same for NIC boot code, whose BIOS and PXE images are tested too.
bool ValidateNICPciHeaders(ByteView chain, uint16_t device_id);
// Whether a chain of NIC partition boot code is whole.
bool ValidateNICPartitionPciHeaders(ByteView chain, uint16_t device_id);

// Checks a NIC function's BIOS or PXE image: 0, kImageNotBootCode or kBiosWrongChip.
int ValidateBIOS(ByteView image, uint16_t device_id);

// Fits every image of FC, FCoE or NIC boot code in place: 0, kImageBadHeader, kImageUnknownChip,
// kBiosWrongChip or kBiosBadChecksum. After a failure the chain is half fitted: do not flash it.
int UpdateAllPciHeaders(ByteWriter chain, uint16_t ssvid, uint16_t device_id,
                        std::string_view model);
// The same for iSCSI boot code, which must hold something other than PXE images.
int UpdateiSCSIPciHeaders(ByteWriter chain, uint16_t ssvid, uint16_t device_id,
                          std::string_view model);

}  // namespace kavu
