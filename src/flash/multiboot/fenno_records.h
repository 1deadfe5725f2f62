// The image status records as the two Fenno updates read and rewrite them. They have rules of their
// own for which set counts as active.
#pragma once

#include <optional>

#include "adapter/image_status.h"

namespace kavu {

struct FennoRecord {
  std::optional<ImageStatusRecord> bytes;  // nothing when the layout lacks the region
  std::optional<bool> active;              // nothing unless the record is valid
  uint16_t generation = 0;
};

struct FennoRecords {
  FennoRecord primary;
  FennoRecord secondary;
};

// An invalid record is signed anew, in memory, and a region that the layout lacks leaves its record
// empty. 0; kNoMemory; kLayoutUnreadable or kRegionUnreadable when a record could not be read.
int ReadFennoRecords(const DeviceRecord& port, FennoRecords& records);

// Chooses the set, 1 or 2, that an online update writes, and makes both records say that it is the
// active one. Both must have been read.
int MarkSetToWrite(FennoRecords& records);

// Makes the records say that the primary set is active. False when they are to stay as they are.
bool MarkPrimarySet(FennoRecords& records);

}  // namespace kavu
