// The validators of Fenno and Zolt components. But for the Zolt signature region they only record
// a version, and refuse only a component that is too short for it or lies outside the image.
#pragma once

#include "flash/image/component.h"
#include "flash/image/version_records.h"

namespace kavu {

// Fenno. The PEP firmware and soft ROM take the record's EDC and bootloader fields.
bool ValidateFennoMpiFw(const Component& block, FlashImageVersionRecord& versions);
bool ValidateFennoPepFw(const Component& block, FlashImageVersionRecord& versions);
bool ValidateFennoPepSoftROM(const Component& block, FlashImageVersionRecord& versions);
// These two have no version.
bool ValidateFennoTrunkingPepFw(const Component& block, FlashImageVersionRecord& versions);
bool ValidateFennoSignatureRegion(const Component& block, FlashImageVersionRecord& versions);

// Zolt.
bool ValidateMpiFw(const Component& block, FlashComponentsVersionRecord& versions);
bool ValidateMPISoftROM(const Component& block, FlashComponentsVersionRecord& versions);
bool ValidatePepFw(const Component& block, FlashComponentsVersionRecord& versions);
bool ValidatePEPSoftROM(const Component& block, FlashComponentsVersionRecord& versions);
bool ValidatePEPBoardConfig(const Component& block, FlashComponentsVersionRecord& versions);
bool ValidateFwPreloadArea(const Component& block, FlashComponentsVersionRecord& versions);
bool ValidateFcBoardConfig(const Component& block, FlashComponentsVersionRecord& versions);
bool ValidatePCIeSerdes(const Component& block, FlashComponentsVersionRecord& versions);
// This one has no version.
bool ValidateFcSoftROM(const Component& block, FlashComponentsVersionRecord& versions);
// A block with both its signatures must sum to 0. One without them passes, and has no version.
bool ValidateZoltSignatureRegion(const Component& block, FlashComponentsVersionRecord& versions);

// The readers of the component report, which trace under their own names.
bool GetPepFwVersion(const Component& block, FlashComponentsVersionRecord& versions);
bool GetPEPSoftROMVersion(const Component& block, FlashComponentsVersionRecord& versions);
bool GetRiscFirmwareVersionFromFlashImage(const Component& firmware,
                                          FlashComponentsVersionRecord& versions);

}  // namespace kavu
