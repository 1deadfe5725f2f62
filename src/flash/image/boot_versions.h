// Walks the boot code of one PCI function and records the version of each image. The result is 0,
// kBootCodeUnreadable or kBootCodeWrongDevice; what was recorded before a failure stays.
#pragma once

#include <cstdint>

#include "flash/image/version_records.h"
#include "frame/bytes.h"

namespace kavu {

// Into the new versions of the record. The first serves the first converged generation.
int GetImageVersions(ByteView chain, FlashImageVersionRecord& versions, uint16_t device_id);
int GetR7NImageVersions(ByteView chain, FlashImageVersionRecord& versions, uint16_t device_id);
int GetKesraImageVersions(ByteView chain, FlashImageVersionRecord& versions, uint16_t device_id);
int GetPavonImageVersions(ByteView chain, FlashImageVersionRecord& versions, uint16_t device_id);
int GetFennoImageVersions(ByteView chain, FlashImageVersionRecord& versions, uint16_t device_id);

// For the FC or FCoE function of any chip from the 2432 on.
int GetImageBootCodesVersion(ByteView chain, BootCodeVersions& versions, uint16_t device_id);

}  // namespace kavu
