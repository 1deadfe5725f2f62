// The multiboot version that an adapter has beside the one that an image file would bring.
#pragma once

#include <string>

#include "flash/image/version_records.h"

namespace kavu {

struct DeviceRecord;

// Stores the numbers of "8.07.00", as many as there is room for.
void FillVersion(std::string_view text, ByteWriter version);

// Fills the current versions from the firmware region, the memo block or the VPD.
int GetExistingCNAFlashImageVersions(const DeviceRecord& port, FlashImageVersionRecord& versions);
// Also the file's version and build date: 0, 1, 13, 115 or 450. The port may be null.
int GetExistingAndNewFlashImageVersions(const DeviceRecord* port, const std::string& path,
                                        FlashImageVersionRecord& versions);
// Negative, 0 or positive as the new version's digits sort before, with or after the current.
int CompareCNAFlashImageVersion(const FlashImageVersionRecord& versions);

// The answers of GetFlashImageVersionPreUpdateInfo.
enum PreUpdateInfo : int {
  kImageUnusable = -2,
  kImageNotOpened = -1,
  kSameImageVersion = 0,
  kOtherImageVersion = 1,
};
PreUpdateInfo GetFlashImageVersionPreUpdateInfo(const DeviceRecord* port, const std::string& path,
                                                FlashImageVersionRecord& versions);

// A file's multiboot and family firmware versions, 0.0.0 when it has none: 0, 1, 2 or 115.
int getImageVersionInFromFile(const std::string& path, FlashImageVersionRecord& versions);
// The same from the version block alone; 1201 when there is none.
int getMBImageVersionInFirmwareFromFile(const std::string& path, FlashImageVersionRecord& versions);
// "03.05.16".
int RetrieveFirmwareMBImageVersionFromFile(const std::string& path, std::string& version);

// A line for each of the record's new versions. The two displays are the same.
int DisplayFlashComponentVersions(const FlashImageVersionRecord& versions);
inline int DisplayCNAR7NFlashComponentVersions(const FlashImageVersionRecord& versions) {
  return DisplayFlashComponentVersions(versions);
}
// The current multiboot version of a converged adapter.
void PrintCNAFlashImageVersionFromAdapter(const DeviceRecord& port);

}  // namespace kavu
