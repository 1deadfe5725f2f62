/*
 * Carries a table change from the region's present bytes to the flash and turns the result into an
 * Outcome. UpdateRegion reads, merges into a copy and passes both images to WriteRegion, which
 * writes and can have the old bytes restored. PutWrittenRegionBack undoes a stored write later
 * through the same kind of writer.
 */
#include "tables/region_update.h"

#include "adapter/flash_regions.h"
#include "adapter/region_restore.h"
#include "frame/status.h"
#include "zdm/status.h"

namespace kavu {

namespace {

// The writer holds `port` by reference and `region` by value, so it must not outlive the port
// record.
RegionWriter WriterOf(const DeviceRecord& port, uint32_t region) {
  return [&port, region](ByteView bytes) { return AppUpdateOptionRomEx2(port, bytes, region, 0); };
}

}  // namespace

Outcome UpdateRegion(const DeviceRecord& port, const RegionUpdate& update) {
  Buffer current;
  if (const int status = update.read(port, update.region, current)) {
    return RegionUnreadable(port, status);
  }
  auto image = Buffer::Allocate(update.written.value_or(current.size()));
  if (!image) return Failure(kNoMemory, kNoMemoryText);
  // The merge sees just the bytes that came from the region and also fit the image. With a region
  // of 0x200 bytes and `written` 0x300, it gets 0x200 and the last 0x100 stay zero. With `written`
  // 0x100, it gets the first 0x100.
  const ByteWriter table = image->writer().Clip(0, current.size());
  table.Put(0, current.view().Clip(0, table.size()));
  // The merge works on the copy, so leaving here has changed nothing on the adapter, and `current`
  // still holds the bytes to restore.
  if (auto failure = update.merge(table)) return *failure;
  return WriteRegion(port, update, *image, current);
}

Outcome WriteRegion(const DeviceRecord& port, const RegionUpdate& update, ByteView image,
                    ByteView old) {
  CheckedWrite done;
  return WriteRegion(port, update, image, old, done);
}

Outcome WriteRegion(const DeviceRecord& port, const RegionUpdate& update, ByteView image,
                    ByteView old, CheckedWrite& write) {
  if (update.progress != nullptr) PrintProgress(update.progress, port);
  // A region that the adapter holds otherwise than it was sent is a failed write.
  write = WriteRegionRestoring(port, update.region, image, old, WriterOf(port, update.region));
  const zdm::Status status = write.status;
  // Whether the bytes are stored is decided apart from the status: a write can be stored and still
  // have a status other than kOk, which is handled below as a success.
  if (!write.stored()) {
    return WithInForce(WriteFailed(port, update.label, status, update.write_failure),
                       InForceAfter(write));
  }
  if (status == zdm::kOk) return WithReboot(Success(0, "%s", update.success));
  // Stored, but with a status other than kOk: the text is that of a success, while the result is
  // the caller's, by default kRebootRequired.
  return WithReboot(Success(update.without_reset.result, "%s", update.success));
}

CheckedWrite PutWrittenRegionBack(const DeviceRecord& port, uint32_t region, ByteView old,
                                  ByteView now) {
  return PutRegionBack(port, region, old, now, WriterOf(port, region));
}

std::optional<Outcome> MergeFailure(const DeviceRecord& port, const std::string& path, int status,
                                    const char* kind) {
  if (status == 0) return std::nullopt;
  return FileFailure(port, path, status, kind);
}

}  // namespace kavu
