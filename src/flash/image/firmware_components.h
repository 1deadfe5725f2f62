// The validators of firmware and of the MPI configuration. Each records the component's version
// before it tests the component, so a refused one leaves its version behind.
#pragma once

#include <cstdint>

#include "flash/image/component.h"
#include "flash/image/component_versions.h"
#include "flash/image/version_records.h"

namespace kavu {

// Whether the header has the entry's version and this supported word.
bool ValidateFirmwareGeneric(const ILTRegionEntry& entry, uint32_t supported,
                             const FirmwareHeader& header);
// The same for the firmware of the first converged generation.
inline bool ValidateFirmware(const ILTRegionEntry& entry, const FirmwareHeader& header) {
  return ValidateFirmwareGeneric(entry, kSupportsFirstCna, header);
}

// RISC firmware of the first converged generation, of those up to Fenno, and of Zolt.
bool ValidateRiscFirmwareImage(const Component& firmware, FlashImageVersionRecord& versions);
bool ValidateRiscFirmwareImageGeneric(const Component& firmware, FlashImageVersionRecord& versions,
                                      uint32_t supported);
bool ValidateRiscFirmware(const Component& firmware, FlashComponentsVersionRecord& versions,
                          uint32_t supported);
// A firmware file of its own, which has no entry to agree with: kFirmwareGood or
// kFirmwareBadHeader.
int ValidateRiscFirmwareGeneric(ByteView firmware, FlashImageVersionRecord& versions,
                                uint32_t supported);

// The other components of the first converged generation.
bool ValidateEdcFirmwareImage(const Component& firmware, FlashImageVersionRecord& versions);
bool ValidateMpiFirmwareImage(const Component& firmware, FlashImageVersionRecord& versions);
bool ValidateMpiConfigParamImage(const Component& config, FlashImageVersionRecord& versions);

}  // namespace kavu
