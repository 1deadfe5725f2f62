// Notes in the memo block which image an update brought, and that this program wrote it now.
#pragma once

#include "flash/image/version_records.h"

namespace kavu {

struct DeviceRecord;

// Refreshes the block at the start of a region, or builds one there. Without `image` only the tool
// and the time change. False when the region is too small for a block.
bool UpdateFlashMemoBlockData(ByteWriter region, const FlashImageVersionRecord* image);

// These write and verify the region, and show the progress. 0 or 526, whichever step failed.
int UpdateFlashMemoBlockRegion(const DeviceRecord& port, const FlashImageVersionRecord* image);
// The block of the set that is not running.
int UpdateZoltFlashMemoBlockRegion(const DeviceRecord& port,
                                   const FlashComponentsVersionRecord& image);

}  // namespace kavu
