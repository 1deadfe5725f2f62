#include "tables/region_update.h"

#include "adapter/flash_regions.h"
#include "frame/status.h"
#include "zdm/status.h"

namespace kavu {

Outcome UpdateRegion(const DeviceRecord& port, const RegionUpdate& update) {
  Buffer current;
  if (const int status = update.read(port, update.region, current)) {
    return RegionUnreadable(port, status);
  }
  auto image = Buffer::Allocate(update.written.value_or(current.size()));
  if (!image) return Failure(kNoMemory, kNoMemoryText);
  const ByteWriter table = image->writer().Clip(0, current.size());
  table.Put(0, current.view().Clip(0, table.size()));
  if (auto failure = update.merge(table)) return *failure;
  return WriteRegion(port, update, *image);
}

Outcome WriteRegion(const DeviceRecord& port, const RegionUpdate& update, ByteView image) {
  if (update.progress != nullptr) PrintProgress(update.progress, port);
  // A region that the adapter holds otherwise than it was sent is a failed write.
  const zdm::Status status = WriteAndCheckRegion(port, image, update.region, [&] {
    return AppUpdateOptionRomEx2(port, image, update.region, 0);
  });
  if (status != zdm::kOk && status != zdm::kRebootNeeded) {
    return WriteFailed(port, update.label, status, update.write_failure);
  }
  if (status == zdm::kOk) return WithReboot(Success(0, "%s", update.success));
  return WithReboot(Success(update.without_reset.result, "%s", update.success));
}

std::optional<Outcome> MergeFailure(const DeviceRecord& port, const std::string& path, int status,
                                    const char* kind) {
  if (status == 0) return std::nullopt;
  return FileFailure(port, path, status, kind);
}

}  // namespace kavu
