// The validators of what the network side of R7N, Kesra and Pavon runs: three components signed
// in a trailer, and the NIC firmware. Only a good component's version is recorded.
#pragma once

#include <cstdint>

#include "flash/image/component.h"
#include "flash/image/version_records.h"

namespace kavu {

// R7N: the trailer lies at a fixed place. A component for another chip revision passes unread.
bool ValidateBootloaderImage(const Component& component, FlashImageVersionRecord& versions,
                             uint16_t chip_revision);
bool ValidateCRBinitImage(const Component& component, FlashImageVersionRecord& versions,
                          uint16_t chip_revision);
bool ValidatePegtuneImage(const Component& component, FlashImageVersionRecord& versions,
                          uint16_t chip_revision);
bool ValidateR7NFirmwareImage(const Component& component, FlashImageVersionRecord& versions,
                              uint16_t chip_revision);

// Kesra and Pavon: the trailer ends the component.
bool ValidateBootloaderImageGeneric(const Component& component, FlashImageVersionRecord& versions);
bool ValidateCRBinitImageGeneric(const Component& component, FlashImageVersionRecord& versions);
bool ValidatePegtuneImageGeneric(const Component& component, FlashImageVersionRecord& versions);
bool ValidateNicFirmwareImage(const Component& component, FlashImageVersionRecord& versions);

// Fills the current CRBinit version from that region of an adapter: 0 or kImageBadHeader.
int GetAdapterCRBinitVersion(ByteView region, FlashImageVersionRecord& versions);

}  // namespace kavu
