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

// A store whose image reads back damaged fails as a write, and the image that this run read is
// written back once, so that the old settings stay in force. One that could not be read back is
// kWrittenNotVerified. Either way the adapter's copy is read again before anything is taken from
// it, unless the old image is known to be back.
zdm::Status Store(const char* caller, DeviceRecord& port, NvramCopy& image, const char*& in_force) {
  const zdm::Status status = WriteNVRamVerified(port, UsedPart(port, image));
  if (IsHeld(status)) {
    port.CurrentNvram = image;  // as the API sealed it
    return zdm::kOk;
  }
  Trace("%s: Unable to write NVRAM (0x%x - %s)", caller, status, ZDGetErrorString(status));
  const bool old_image_known = port.nvram_read.current;
  port.nvram_read.current = false;
  if (status != zdm::kCopyError || !old_image_known) return status;
  NvramCopy old_image = port.CurrentNvram;
  if (IsHeld(WriteNVRamVerified(port, UsedPart(port, old_image)))) {
    Trace("%s: The NVRAM that was read before the write is back.", caller);
    port.nvram_read.current = true;
    in_force = kPreviousRestoredText;
  } else {
    in_force = kDamageLeftText;
  }
  return status;
}

// A Zolt chip has two copies of its NVRAM, and must be told to use the one just written. 0; 82; or
// kWrittenNotVerified when the switch was written but could not be read back.
int SwitchToNewCopy(const char* caller, const DeviceRecord& port) {
  ActiveRegionsRecord active{};
  if (port.chip_type() < kChipZolt) return kOk;
  const int switched = CoreUpdateAuxImageStatus(port, active, Fetch::kYes, kAuxVpdNvram);
  if (switched == 0) return kOk;
  Trace("%s: Unable to update aux image status!", caller);
  return switched == kCoreReadFailed ? kWrittenNotVerified : kNvramWriteFailed;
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
  Trace("updateNVRam: Size=%u Option=%d DeviceID=0x%x", NvramSize(port), static_cast<int>(preserve),
        port.device_id());
  // The names and settings that are kept come from both copies, and so must the image.
  if (!port.nvram_read.saved || !port.nvram_read.current) {
    Trace("updateNVRam: The NVRAM of the port was not read!");
    return {kNvramReadFailed};
  }
  if (const zdm::Status status = PreserveNvramData(port, image, preserve)) return {status};
  // The device's status is traced; a failed store is told as such.
  const char* in_force = "";
  if (const zdm::Status status = Store(__func__, port, image, in_force)) {
    if (status == kWrittenNotVerified) return {kWrittenNotVerified, true};
    return {.result = kNvramWriteFailed, .in_force = in_force};
  }
  if (const int status = SwitchToNewCopy(__func__, port)) return {status, true};
  if (!reload) {
    SetNoRebootRequired(false);
  } else if (Reload(__func__, port) != zdm::kOk) {
    return {kNvramWriteFailed, true};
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

int StoreNvramUnchanged(DeviceRecord& port, NvramCopy image, const char*& in_force) {
  if (!port.nvram_read.current) return kNvramReadFailed;
  if (!IsSealedCurrentNvram(port)) return kNvramImageInvalid;
  if (const zdm::Status status = Store(__func__, port, image, in_force)) {
    return status == kWrittenNotVerified ? kWrittenNotVerified : kNvramWriteFailed;
  }
  if (const int status = SwitchToNewCopy(__func__, port)) return status;
  return Reload(__func__, port);
}

int ChangeNvram(const char* caller, DeviceRecord& port,
                const std::function<int(ByteWriter image)>& edit) {
  const char* in_force = "";
  return ChangeNvram(caller, port, edit, in_force);
}

int ChangeNvram(const char* caller, DeviceRecord& port,
                const std::function<int(ByteWriter image)>& edit, const char*& in_force) {
  if (RequireNvram(caller, port) != zdm::kOk || RefreshNvram(caller, port) != zdm::kOk)
    return kNvramReadFailed;
  if (const int refusal = RequireNvramToEdit(caller, port)) return refusal;
  NvramCopy image = port.CurrentNvram;
  if (const int refusal = edit(UsedPart(port, image))) return refusal;
  const NvramUpdate update = UpdateNvramImage(port, image, Preserve::kIdentity, true);
  const int status = update.result;
  in_force = update.in_force;
  if (status == kOk) return kOk;
  Trace("%s: Failed to update NVRAM (0x%x - %s)", caller, status, ZDGetErrorString(status));
  return status == kWrittenNotVerified ? kWrittenNotVerified : kNvramWriteFailed;
}

int PostVerifyHBAParameter(DeviceRecord& port) { return RefreshNvram(__func__, port); }

}  // namespace kavu
