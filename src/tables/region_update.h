// How every table changes: its region is read, a file is merged into the bytes, and they are
// written back. Nothing is written unless the merge succeeds.
#pragma once

#include <functional>
#include <optional>

#include "adapter/region_restore.h"
#include "frame/status.h"
#include "tables/messages.h"
#include "tables/regions.h"

namespace kavu {

inline constexpr char kRebootToTakeEffectText[] =
    "Successful, please reboot for the change to take effect.";

// How a write is reported that the adapter could not follow with a reset.
struct WithoutReset {
  int result = kRebootRequired;
};

struct RegionUpdate {
  uint32_t region;
  // Changes the image, or says why not.
  std::function<std::optional<Outcome>(ByteWriter image)> merge;
  const char* progress;  // for PrintProgress; null for none
  const char* label;     // for WriteFailed
  int write_failure;
  const char* success = kRebootToTakeEffectText;
  // When not the region's own size. The region is then cut, or filled up with zeros.
  std::optional<size_t> written = {};
  int (*read)(const DeviceRecord& port, uint32_t region, Buffer& image) = ReadTableRegion;
  WithoutReset without_reset = {};
};

// Prints only the progress. Success is 0, or what `without_reset` says.
Outcome UpdateRegion(const DeviceRecord& port, const RegionUpdate& update);
// Its last step alone, for an image that is ready. When the region reads back damaged, `old`, the
// region as this run read it, is written back, unless it is empty.
Outcome WriteRegion(const DeviceRecord& port, const RegionUpdate& update, ByteView image,
                    ByteView old = {});
// The same, which also gives the write as the put-back rule left it, for a caller that writes a
// series and puts the regions before it back.
Outcome WriteRegion(const DeviceRecord& port, const RegionUpdate& update, ByteView image,
                    ByteView old, CheckedWrite& done);

// Gives a region that WriteRegion stored, `now`, the bytes `old` back, as PutRegionBack does: for
// a series whose later write failed.
CheckedWrite PutWrittenRegionBack(const DeviceRecord& port, uint32_t region, ByteView old,
                                  ByteView now);

// For `merge`: nothing for a builder's 0, else its FileFailure.
std::optional<Outcome> MergeFailure(const DeviceRecord& port, const std::string& path, int status,
                                    const char* kind);

}  // namespace kavu
