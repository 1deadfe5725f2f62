#include "tables/board/file_update.h"

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "report/region_read.h"
#include "tables/tables_status.h"

namespace kavu {

int ReportUnlessSilent(const Outcome& outcome) {
  return outcome.failed && outcome.message.empty() ? outcome.result : Report(outcome);
}

Outcome SayNothing(const DeviceRecord&, int status) { return Silent(status); }

Outcome SayUnreadable(const DeviceRecord& port, int status) {
  return status == kNoMemory ? Failure(status, kNoMemoryText) : RegionUnreadable(port, status);
}

std::optional<Outcome> ReadBoardRegion(const DeviceRecord& port, uint32_t region,
                                       const RegionReading& reading, Buffer& image) {
  uint32_t size = 0;
  if (const int status = GetOptionROMRegionSize(port, region, size)) {
    return reading.unmeasured ? reading.unmeasured(port, status)
                              : RegionReadFailure(port, region, status);
  }
  if (size == 0 || size < reading.least_size) return RegionUnreadable(port, kRegionUnreadable);
  if (const int status = getHBAOptionROMInfos(port, region, image)) {
    return reading.unread(port, status);
  }
  // The layout is read again for the data, and may no longer have the region.
  if (image.size() < size) return RegionUnreadable(port, kRegionUnreadable);
  return std::nullopt;
}

std::optional<Outcome> RefuseBoard(const DeviceRecord& port, ChipSet chips) {
  if (!chips.Has(port)) return NoSuchTableOn(port, kModelUnsupported);
  if (!isAdapterSupported(port)) return UnsupportedAdapter(port, DisplayModel(port));
  return std::nullopt;
}

std::optional<Outcome> RefuseFileUpdate(const DeviceRecord& port, ChipSet chips,
                                        const std::string& path) {
  if (isVirtualPortHBA(port)) return NotOnVirtualPort(port);
  if (auto refusal = RefuseBoard(port, chips)) return refusal;
  return RefuseUnreadableFile(path);
}

int UpdateRegionFromFile(const DeviceRecord& port, const std::string& path,
                         const FileUpdate& rules) {
  Buffer image;
  std::optional<Outcome> failure = RefuseFileUpdate(port, rules.chips, path);
  if (!failure) failure = ReadBoardRegion(port, rules.update.region, rules.reading, image);
  std::optional<Buffer> old;
  if (!failure && !(old = Buffer::CopyOf(image))) failure = Failure(kNoMemory, kNoMemoryText);
  if (!failure) failure = rules.update.merge(image);
  return ReportUnlessSilent(failure ? *failure : WriteRegion(port, rules.update, image, *old));
}

std::optional<Outcome> BuilderFailure(const DeviceRecord& port, const std::string& path,
                                      int status) {
  if (status == kWrongFile || status == kBadSignature) return FileReadError(path, status);
  return MergeFailure(port, path, status, kInputDataFile);
}

}  // namespace kavu
