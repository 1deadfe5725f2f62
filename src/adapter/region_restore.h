// A verified region write that, when the adapter holds other bytes than were sent, gives the
// region back what this run read of it, so that the old contents stay in force.
#pragma once

#include <cstdint>
#include <functional>

#include "adapter/verified_write.h"
#include "frame/bytes.h"
#include "zdm/status.h"

namespace kavu {

struct DeviceRecord;

// What the adapter holds after a damaged write, for the message that reports it.
inline constexpr char kPreviousKeptText[] = "The previous settings remain in force.";
inline constexpr char kPreviousRestoredText[] =
    "The previous contents have been written back and remain in force.";
inline constexpr char kDamageLeftText[] =
    "The previous contents could not be written back: the adapter holds a damaged copy.";
inline constexpr char kUnverifiedText[] =
    "The change was written, but could not be read back to verify it.";

struct CheckedWrite {
  zdm::Status status;  // as WriteAndCheckRegion answers
  // The region read back damaged, and then held its old bytes again.
  bool restored = false;

  bool stored() const { return IsHeld(status); }
  bool damaged() const { return status == zdm::kCopyError; }
  // Taken by the adapter, whatever the read-back found.
  bool written() const { return stored() || damaged() || status == kWrittenNotVerified; }
};

// Hands these bytes to the device API for the region.
using RegionWriter = std::function<zdm::Status(ByteView bytes)>;

// Writes `image` and reads it back. When the region then holds other bytes and `old` (the region
// as this run read it) is not empty, `old` is written back once and read back too.
CheckedWrite WriteRegionRestoring(const DeviceRecord& port, uint32_t region, ByteView image,
                                  ByteView old, const RegionWriter& write);

// What is in force after a write that was taken but does not read back as written; empty for any
// other.
const char* InForceAfter(const CheckedWrite& write);

}  // namespace kavu
