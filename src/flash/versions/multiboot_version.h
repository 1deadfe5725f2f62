// The version of the multiboot image on an adapter, wherever its chip keeps that.
#pragma once

#include <string>

#include "flash/image/version_records.h"

namespace kavu {

struct DeviceRecord;

// Fills the current multiboot version from the firmware region of a 4 or 8 Gb chip, and leaves it
// alone on any other. 286 for a virtual port; kRegionUnreadable when the firmware region could not
// be read, and the version is left alone.
int getMBImageVersionInFirmwareFromAdapter(const DeviceRecord& port,
                                           FlashImageVersionRecord& versions);

inline constexpr size_t kMultibootDigits = 6;

// That version as six digits.
int RetrieveFirmwareMBImageVersionFromAdapter(const DeviceRecord& port, std::string& digits);
// Six digits on any chip: from the firmware, the VPD or the memo block. Empty when VPD has none.
int RetrieveMBIVersionFromAdapter(const DeviceRecord& port, std::string& digits);
// "03.05.16" for "030516".
std::string DottedPairs(std::string_view digits);

}  // namespace kavu
