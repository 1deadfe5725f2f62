#include "nvram/store.h"

#include "adapter/active_regions.h"
#include "adapter/nvram_write.h"
#include "adapter/region_restore.h"
#include "frame/log.h"
#include "frame/os.h"
#include "frame/status.h"
#include "nvram/image.h"
#include "nvram/nvram_status.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// A store whose image does not read back as it was meant fails as a write: the adapter's copy is
// then not known, and is read again before anything is taken from it.
zdm::Status Store(const char* caller, DeviceRecord& port, NvramCopy& image) {
  const NvramCopy meant = image;  // the API seals `image` in place
  const zdm::Status status =
      ZDUpdateNVRam(port.handle, zdm::kNvramUpdateOption, zdm::kNvramCurrentAndSaved, image.data(),
                    NvramSize(port));
  if (status != zdm::kOk) {
    Trace("%s: Unable to write NVRAM (0x%x - %s)", caller, status, ZDGetErrorString(status));
    return status;
  }
  if (CoreVerifyNVRamWrite(port, ByteView(meant.data(), NvramSize(port))) != 0) {
    Trace("%s: NVRAM did not read back as written!", caller);
    port.nvram_read.current = false;
    return zdm::kFailed;
  }
  port.CurrentNvram = image;
  return status;
}

// A Zolt chip has two copies of its NVRAM, and must be told to use the one just written.
bool SwitchToNewCopy(const char* caller, const DeviceRecord& port) {
  ActiveRegionsRecord active{};
  if (port.chip_type() < kChipZolt ||
      CoreUpdateAuxImageStatus(port, active, Fetch::kYes, kAuxVpdNvram) == 0) {
    return true;
  }
  Trace("%s: Unable to update aux image status!", caller);
  return false;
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
  Trace("updateNVRam: Size=%u Option=%d DeviceID=0x%x", NvramSize(port), static_cast<int>(preserve),
        port.device_id());
  // The names and settings that are kept come from both copies, and so must the image.
  if (!port.nvram_read.saved || !port.nvram_read.current) {
    Trace("updateNVRam: The NVRAM of the port was not read!");
    return kNvramReadFailed;
  }
  if (const zdm::Status status = PreserveNvramData(port, image, preserve)) return status;
  // The device's status is traced; a failed store is told as such.
  if (Store(__func__, port, image) != zdm::kOk) return kNvramWriteFailed;
  if (!SwitchToNewCopy(__func__, port)) return kNvramWriteFailed;
  if (!reload) {
    SetNoRebootRequired(false);
  } else if (Reload(__func__, port) != zdm::kOk) {
    return kNvramWriteFailed;
  }
  if (PostVerifyHBAParameter(port) == zdm::kOk) return kOk;
  Trace("updateNVRam: Unable to query adapter NVRAM after update!");
  return kNvramReadFailed;
}

int RequireNvramToEdit(const char* caller, DeviceRecord& port) {
  if (RequireNvram(caller, port) != zdm::kOk) return kNvramReadFailed;
  return IsSealedCurrentNvram(port) ? kOk : kNvramImageInvalid;
}

int StoreNvramUnchanged(DeviceRecord& port, NvramCopy image) {
  if (!port.nvram_read.current) return kNvramReadFailed;
  if (!IsSealedCurrentNvram(port)) return kNvramImageInvalid;
  if (Store(__func__, port, image) != zdm::kOk || !SwitchToNewCopy(__func__, port)) {
    return kNvramWriteFailed;
  }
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
  const NvramCopy old = port.CurrentNvram;
  if (const int refusal = edit(UsedPart(port, image))) return refusal;
  const int status = updateNVRam(port, image);
  if (status == kOk) return kOk;
  Trace("%s: Failed to update NVRAM (0x%x - %s)", caller, status, ZDGetErrorString(status));
  // Only a store that did not read back as it was meant fails as a write and leaves the copy unread.
  if (status == kNvramWriteFailed && !port.nvram_read.current) {
    NvramCopy put_back = old;
    const bool restored = Store(caller, port, put_back) == zdm::kOk;
    in_force = restored ? kPreviousRestoredText : kDamageLeftText;
  }
  return kNvramWriteFailed;
}

int PostVerifyHBAParameter(DeviceRecord& port) { return RefreshNvram(__func__, port); }

}  // namespace kavu
