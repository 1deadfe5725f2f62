// Reading and writing the adapter's flash. The region codes are in zdm/regions.h.
#pragma once

#include "zdm/types.h"

namespace zdm {

struct RegionEntry {
  uint32_t code;
  uint32_t size;
};

// The head of the layout table; further entries follow `first` in the caller's buffer.
struct RegionTable {
  uint32_t reserved;
  // In: the entries that the buffer has room for, 0 counting as 1. Out: the regions of the flash.
  uint32_t count;
  RegionEntry first;
};
static_assert(sizeof(RegionTable) == 16 && offsetof(RegionTable, first) == 8);

// Values of the flags of ActiveRegions; 0 means not determined.
inline constexpr uint8_t kPrimaryActive = 1;
inline constexpr uint8_t kSecondaryActive = 2;

// Which copy of each group of regions the adapter uses.
struct ActiveRegions {
  uint8_t ActiveGlobalRegions;  // the image set
  uint8_t ActiveBoardConfig;
  uint8_t ActiveVpdNvram;
  uint8_t ActiveNpivConfig01;
  uint8_t ActiveNpivConfig23;
  uint8_t ActiveNVMeParameters;
  Reserved<31> reserved;
};
static_assert(sizeof(ActiveRegions) == 37);

// The option of a region write that asks the adapter not to reset afterwards.
inline constexpr uint16_t kWriteWithoutReset = 1;

}  // namespace zdm

// `options` is 0 except in the two region writes. A write may answer kRebootNeeded for success.
extern "C" {

// Fills a RegionTable; kBufferTooSmall when its entries do not fit.
zdm::Status ZDGetOptionRomLayout(zdm::Handle handle, uint32_t options, void* table);

// The first `size` bytes of a region.
zdm::Status ZDGetOptionRomEx(zdm::Handle handle, uint32_t options, void* buffer, uint32_t size,
                             uint32_t region);
zdm::Status ZDUpdateOptionRomEx(zdm::Handle handle, uint32_t options, const void* buffer,
                                uint32_t size, uint32_t region);
zdm::Status ZDUpdateOptionRomEx2(zdm::Handle handle, uint32_t options, const void* buffer,
                                 uint32_t size, uint32_t region);

// The bytes at an absolute flash offset.
zdm::Status ZDGetOptionRomOffset(zdm::Handle handle, uint32_t options, void* buffer, uint32_t size,
                                 uint32_t offset);
zdm::Status ZDUpdateOptionRomOffset(zdm::Handle handle, uint32_t options, const void* buffer,
                                    uint32_t size, uint32_t offset);

// The whole option ROM of the oldest adapters.
zdm::Status ZDGetOptionRom(zdm::Handle handle, uint32_t options, void* buffer, uint32_t size);
zdm::Status ZDUpdateOptionRom(zdm::Handle handle, uint32_t options, const void* buffer,
                              uint32_t size);

zdm::Status ZDGetActiveRegions(zdm::Handle handle, uint32_t options, zdm::ActiveRegions* regions);

// `capabilities` becomes 2, 4 or 8 when online updates are possible.
zdm::Status ZDGetFlashUpdateCapabilities(zdm::Handle handle, uint32_t options,
                                         uint64_t* capabilities);
// An online update session; kUpdateInProgress while another one is open.
zdm::Status ZDStartFlashUpdate(zdm::Handle handle, uint32_t options, uint32_t* session);
zdm::Status ZDEndFlashUpdate(zdm::Handle handle, uint32_t options, uint32_t session);
// Announces the attributes of the new firmware; `length` is always 400.
zdm::Status ZDSendFlashUpdateFWAttributes(zdm::Handle handle, uint32_t options, uint64_t attributes,
                                          uint32_t length);
// Switches to the new image set; kRebootToActivate when that takes a reboot.
zdm::Status ZDOnlineActivateFlashUpdate(zdm::Handle handle, uint32_t options);
}
