// x86 BIOS images. A standard image is built for one chip; a common image serves several and is
// fitted to the adapter before it is written. `offset` is where the image starts in `buffer`.
#pragma once

#include <cstdint>
#include <string_view>

#include "frame/bytes.h"

namespace kavu {

// Stores the checksum in the image's last byte. False, with nothing stored, when the image's
// length is 0 or reaches past the buffer.
bool ComputeChecksum(ByteWriter buffer, size_t offset);
// Whether the image lies in the buffer and its bytes sum to 0.
bool HasValidBiosChecksum(ByteView buffer, size_t offset);

// Whether the image is a common one.
bool isCommonBIOSImage(ByteView buffer, size_t offset);
// Whether the buffer has the size of a whole option ROM and the image's checksum holds.
bool isBIOSImage(ByteView buffer, size_t offset);

// Fits an FC or FCoE image to an adapter and leaves the checksum to the caller. 0,
// kImageUnknownChip (partly patched) or kBiosBadChecksum (bad length, not patched).
int UpdateImage(uint16_t ssvid, ByteWriter buffer, std::string_view model,
                std::string_view chip_name, size_t offset);
// The same for iSCSI boot code.
int UpdateiSCSIImage(uint16_t ssvid, ByteWriter buffer, std::string_view model,
                     std::string_view chip_name, size_t offset);

// Checks an image against a hardware type: 0, kBiosWrongChip or kBiosBadChecksum.
int Validate(ByteView buffer, std::string_view hardware_type, size_t offset);

}  // namespace kavu
