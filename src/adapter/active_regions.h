// From Fenno on the flash holds two image sets, and from Zolt on two copies of five components
// besides. These functions find out which are active, and switch them.
#pragma once

#include <cstdint>

#include "adapter/image_status.h"
#include "zdm/flash.h"

namespace kavu {

// Each flag, like every set number here, is zdm::kPrimaryActive or zdm::kSecondaryActive.
using ActiveRegionsRecord = zdm::ActiveRegions;

// What the records in flash say. Before Zolt only the image set and generation are filled.
struct FlashActiveRegionInfo {
  ActiveRegionsRecord active{};
  uint16_t generation = 0;
  uint8_t tool_id = 0;
};

// Decides from the records: 0, kCoreFailure before Fenno, kCoreNoMemory or kCoreFlashUnreadable.
int CoreGetAdapterFlashActiveRegions(const DeviceRecord& port, FlashActiveRegionInfo& info);
// Asks the device API, and decides from the records when that cannot tell. Same results.
int CoreGetActiveRegions(const DeviceRecord& port, ActiveRegionsRecord& active);

// Results of the next two functions.
inline constexpr int kImageStatusBadHeader = 22;
inline constexpr int kImageStatusInvalid = 35;

// Reads one status region. A valid record that is marked sets `active` and `generation`; any
// other leaves them. 0, kImageStatusInvalid, kRegionUnreadable for another code, or -1.
int GetAdapterFlashActiveRegionInfo(const DeviceRecord& port, uint32_t region, bool& active,
                                    uint16_t& generation);
// Whether the record of one set is marked, whatever the other record says.
int GetAdapterImageStatusMask(const DeviceRecord& port, int set, bool& active);

// Whether a writer is given the active regions, or fetches them and hands them back.
enum class Fetch { kNo, kYes };

// Makes the other image set active. 0, or a core status; kCoreUnsupportedChip before Fenno.
int CoreUpdateImageStatus(const DeviceRecord& port, ActiveRegionsRecord& active, Fetch fetch);
// Makes the other copy of one component active: the lowest AuxComponent bit in `request`.
// 0, or a core status; kCoreUnsupportedChip before Zolt.
int CoreUpdateAuxImageStatus(const DeviceRecord& port, ActiveRegionsRecord& active, Fetch fetch,
                             uint8_t request);

// Both aux records as this run read them, for a change that switches a copy and may have to undo
// that switch after a later step fails. 0, kCoreNoMemory, kCoreFailure, or kCoreUnsupportedChip
// before Zolt.
int ReadAuxImageStatus(const DeviceRecord& port, StatusPair& as_read);
// Writes both aux records back as `as_read` has them, the one that was marked first, each by the
// one put-back rule, so that the copies in use, and every byte of the records, are those of
// before. 0, or a core status.
int PutBackAuxImageStatus(const DeviceRecord& port, const StatusPair& as_read);

}  // namespace kavu
