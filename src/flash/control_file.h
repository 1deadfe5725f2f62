// The flash control file, in which a site says which versions and which image each model of
// adapter is to have, and the policy that holds an adapter against its line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "command/state.h"
#include "flash/image/version_records.h"

namespace kavu {

struct DeviceRecord;
struct SubsystemIds;

// One line of the file, or the same facts of an adapter. Boot code versions have two parts.
struct FlashCtrVersionEntry {
  std::string ssdid;  // "0x02e1"
  std::string ssvid;
  std::string model;
  Version3 bios{};
  Version3 efi{};
  Version3 fcode{};
  Version3 firmware{};
  std::string image_file;
  Version3 multiboot{};
  bool multiboot_unread = false;  // of an adapter: its multiboot version could not be read
};

using FlashCtrVersionList = std::vector<FlashCtrVersionEntry>;

// No control file has a line for this many boards.
inline constexpr size_t kMaxControlFileSize = 1 << 20;

// The entries in order. 0; 330 when the file cannot be opened; 15 when it is no regular file of
// at most kMaxControlFileSize bytes.
int BuildFlashCtrListFromFile(const std::string& path, FlashCtrVersionList& list);
// The first entry with the subsystem ids of the port's NVRAM (NvramSubsystemIds), or null.
const FlashCtrVersionEntry* GetVersionFromFlashCtrFile(const FlashCtrVersionList& list,
                                                       const SubsystemIds& ids);
// What the adapter carries.
FlashCtrVersionEntry BuildFlashCtrListFromHBA(const DeviceRecord& port);

// Whether an adapter is to be updated from the image of `file`; nothing when that turns on a
// version of the adapter that could not be read.
std::optional<bool> GetFlashUpdatePolicy(FlashMode mode, const DeviceRecord& port,
                                         const FlashCtrVersionEntry& adapter,
                                         const FlashCtrVersionEntry& file);

}  // namespace kavu
