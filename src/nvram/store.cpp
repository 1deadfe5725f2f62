#include "nvram/store.h"

#include "adapter/active_regions.h"
#include "adapter/flash_status.h"
#include "adapter/nvram_write.h"
#include "adapter/region_restore.h"
#include "adapter/verified_write.h"
#include "frame/log.h"
#include "frame/os.h"
#include "frame/status.h"
#include "nvram/image.h"
#include "nvram/nvram_status.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// A store whose image reads back damaged, or whose switch to its copy fails, fails as a write, and
// the image that this run read is written back once, so that the old settings stay in force; then
// `in_force` says what the adapter holds, the new image all the same among them. One that could
// not be read back is kWrittenNotVerified, with the new image most likely in use. Unless the old
// image is known to be back, the adapter's copy is read again before anything is taken from it.
int Store(const char* caller, DeviceRecord& port, NvramCopy& image, InForce& in_force) {
  const bool old_image_known = port.nvram_read.current;
  const ByteView old = old_image_known ? ByteView(UsedPart(port, port.CurrentNvram)) : ByteView();
  const NvramStore store = StoreNvram(port, UsedPart(port, image), old);
  in_force = store.after;
  if (store.in_use()) {
    port.CurrentNvram = image;  // as the API sealed it
    return kOk;
  }
  Trace("%s: Unable to write NVRAM (0x%x - %s)", caller, store.written,
        VerifiedWriteText(store.written));
  port.nvram_read.current =
      store.after.held == Held::kPreviousRestored || !WasWritten(store.written);
  port.nvram_read.current &= old_image_known;
  if (store.unverified()) return kWrittenNotVerified;
  return kNvramWriteFailed;
}

// A reload that has to wait for a reboot is no failure.
zdm::Status Reload(const char* caller, const DeviceRecord& port) {
  const zdm::Status status = ZDReloadNvramAndInitFw(port.handle, 0);
  SetNoRebootRequired(status == zdm::kOk);
  if (status == zdm::kOk || status == zdm::kRebootNeeded) return zdm::kOk;
  Trace("%s: Unable to reload NVRAM (0x%x - %s)", caller, status, ZDGetErrorString(status));
  return status;
}

}  // namespace

int updateNVRam(DeviceRecord& port, NvramCopy image, Preserve preserve, bool reload) {
  return UpdateNvramImage(port, image, preserve, reload).result;
}

NvramUpdate UpdateNvramImage(DeviceRecord& port, NvramCopy image, Preserve preserve, bool reload) {
  if (const int status = PrepareNvramImage(port, image, preserve)) return {status};
  return StorePreparedNvramImage(port, image, reload);
}

int PrepareNvramImage(const DeviceRecord& port, NvramCopy& image, Preserve preserve) {
  Trace("updateNVRam: Size=%u Option=%d DeviceID=0x%x", NvramSize(port), static_cast<int>(preserve),
        port.device_id());
  // The names and settings that are kept come from both copies, and so must the image.
  if (!port.nvram_read.saved || !port.nvram_read.current) {
    Trace("updateNVRam: The NVRAM of the port was not read!");
    return kNvramReadFailed;
  }
  if (const zdm::Status status = PreserveNvramData(port, image, preserve)) {
    return status == zdm::kNoData ? kNvramReadFailed : status;
  }
  return kOk;
}

NvramUpdate StorePreparedNvramImage(DeviceRecord& port, NvramCopy image, bool reload) {
  // The device's status is traced; a failed store is told as such.
  InForce in_force;
  const NvramCopy as_read = port.CurrentNvram;
  if (const int status = Store(__func__, port, image, in_force)) {
    if (status == kWrittenNotVerified) return {kWrittenNotVerified, true};
    // A store whose put-back failed may leave the new image in use.
    return {.result = kNvramWriteFailed,
            .stored = in_force.held == Held::kNewInForce,
            .in_force = in_force};
  }
  if (!reload) {
    SetNoRebootRequired(false);
  } else if (Reload(__func__, port) != zdm::kOk) {
    return {.result = kNvramWriteFailed,
            .stored = true,
            .in_force = {HeldAfterFailedReload(port, UsedPart(port, image),
                                               ByteView(as_read).Clip(0, NvramSize(port)))}};
  }
  if (PostVerifyHBAParameter(port) == zdm::kOk) return {kOk, true};
  // Written and reloaded: what is in force now is not known, but it is no change left unsaved.
  Trace("updateNVRam: Unable to query adapter NVRAM after update!");
  return {kWrittenNotVerified, true};
}

int RequireNvramToEdit(const char* caller, DeviceRecord& port) {
  if (RequireNvram(caller, port) != zdm::kOk) return kNvramReadFailed;
  return IsSealedCurrentNvram(port) ? kOk : kNvramImageInvalid;
}

int StoreNvramUnchanged(DeviceRecord& port, NvramCopy image, std::string& in_force) {
  if (!port.nvram_read.current) return kNvramReadFailed;
  if (!IsSealedCurrentNvram(port)) return kNvramImageInvalid;
  const NvramCopy as_read = port.CurrentNvram;
  InForce after;
  const int status = Store(__func__, port, image, after);
  in_force = after.Text();
  if (status != kOk) return status;
  const zdm::Status reloaded = Reload(__func__, port);
  if (reloaded != zdm::kOk) {
    in_force = InForceAfterFailedReload(port, UsedPart(port, image),
                                        ByteView(as_read).Clip(0, NvramSize(port)));
  }
  return reloaded;
}

int ChangeNvram(const char* caller, DeviceRecord& port,
                const std::function<int(ByteWriter image)>& edit) {
  std::string in_force;
  return ChangeNvram(caller, port, edit, in_force);
}

int ChangeNvram(const char* caller, DeviceRecord& port,
                const std::function<int(ByteWriter image)>& edit, std::string& in_force) {
  if (RequireNvram(caller, port) != zdm::kOk || RefreshNvram(caller, port) != zdm::kOk)
    return kNvramReadFailed;
  if (const int refusal = RequireNvramToEdit(caller, port)) return refusal;
  NvramCopy image = port.CurrentNvram;
  if (const int refusal = edit(UsedPart(port, image))) return refusal;
  const NvramUpdate update = UpdateNvramImage(port, image, Preserve::kIdentity, true);
  const int status = update.result;
  in_force = update.in_force.Text();
  if (status == kOk) return kOk;
  Trace("%s: Failed to update NVRAM (0x%x - %s)", caller, status, ZDGetErrorString(status));
  // A variable that could not be read stopped it before the write.
  if (status == kWrittenNotVerified || status == kNvramReadFailed) return status;
  return kNvramWriteFailed;
}

int PostVerifyHBAParameter(DeviceRecord& port) { return RefreshNvram(__func__, port); }

}  // namespace kavu
