#include "adapter/nvram_write.h"

#include <optional>
#include <utility>

#include "adapter/active_regions.h"
#include "adapter/aux_copies.h"
#include "adapter/flash_status.h"
#include "adapter/region_restore.h"
#include "adapter/verified_write.h"
#include "adapter/word_sums.h"
#include "frame/checksum.h"
#include "frame/log.h"
#include "frame/wwn.h"
#include "inventory/chip_type.h"
#include "inventory/nvram_copies.h"
#include "inventory/records.h"
#include "zdm/nvram.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr size_t kVersionField = 4;
constexpr size_t kPortNameField = 20;
constexpr size_t kNodeNameField = 28;

// The adapter seals a 256-byte image with one byte, a larger one with a word.
size_t SealWidth(size_t size) { return size == zdm::kSmallNvramSize ? 1 : sizeof(uint32_t); }

bool HasSignature(const char* caller, ByteView image) {
  CoreTrace("%s: Version=0x%x WWPN=%s WWNN=%s", caller, image.U16(kVersionField).value_or(0),
            ColonHex(image.Clip(kPortNameField, sizeof(Wwn))).c_str(),
            ColonHex(image.Clip(kNodeNameField, sizeof(Wwn))).c_str());
  if (image.Matches(0, "KTR ")) return true;
  CoreTrace("%s: Invalid signature!", caller);
  return false;
}

int Reload(const DeviceRecord& port) {
  const zdm::Status status = ZDReloadNvramAndInitFw(port.handle, 0);
  CoreTrace("CoreUpdateNVRam: ZDReloadNvramAndInitFw() return 0x%x (%s)", status,
            ZDGetErrorString(status));
  if (status == zdm::kOk) return kNvramWrittenAndReloaded;
  return status == zdm::kRebootNeeded ? kNvramWrittenNeedsReboot : kCoreFailure;
}

}  // namespace

bool CoreIsValidNvramSignature(ByteView image) {
  return HasSignature("CoreIsValidNvramSignature", image);
}

bool CoreIsValidNvram(ByteView image) {
  if (!HasSignature("CoreIsValidNvram", image)) return false;
  CoreTrace("CoreIsValidNvram: NVRAM signature OK");
  if (CoreValidateChecksum32(image) == 0) return true;
  CoreTrace("CoreIsValidNvram: NVRAM data checksum failure");
  return false;
}

bool CoreIsSealedNvram(ByteView image) {
  if (!HasSignature("CoreIsSealedNvram", image)) return false;
  const bool sealed =
      image.size() == zdm::kSmallNvramSize ? Sum8(image) == 0 : CoreValidateChecksum32(image) == 0;
  if (!sealed) CoreTrace("CoreIsSealedNvram: NVRAM data checksum failure");
  return sealed;
}

bool IsSealedCurrentNvram(const DeviceRecord& port) {
  if (!port.nvram_read.current) return false;
  if (CoreIsSealedNvram(ByteView(port.CurrentNvram).Clip(0, NvramSize(port)))) return true;
  CoreTrace("IsSealedCurrentNvram: The NVRAM of HBA %u is damaged!", port.instance);
  return false;
}

namespace {

// Whether the adapter's current copy holds, outside its seal, what `meant` holds.
ReadBack CompareStoredNvram(const DeviceRecord& port, ByteView meant) {
  const size_t size = meant.size();
  NvramCopy stored{};
  const zdm::Status status =
      ZDGetNVRam(port.handle, 0, zdm::kNvramCurrent, stored.data(), static_cast<uint32_t>(size));
  if (status != zdm::kOk) {
    CoreTrace("WriteNVRamVerified: ZDGetNVRam() return 0x%x (%s)", status,
              ZDGetErrorString(status));
    return ReadBack::kUnreadable;
  }
  const ByteView back(stored.data(), size);
  const size_t unsealed = size - SealWidth(size);
  if (CoreIsSealedNvram(back) && back.Clip(0, unsealed) == meant.Clip(0, unsealed))
    return ReadBack::kSame;
  return ReadBack::kDiffers;
}

}  // namespace

zdm::Status WriteNVRamVerified(const DeviceRecord& port, ByteWriter image) {
  const size_t size = image.size();
  if (size < SealWidth(size) || size > zdm::kNvramSize) return zdm::kInvalidParameter;
  const auto write = [&] {
    return ZDUpdateNVRam(port.handle, zdm::kNvramUpdateOption, zdm::kNvramCurrentAndSaved,
                         image.data(), static_cast<uint32_t>(size));
  };
  const auto check = [&](ByteView meant) {
    const ReadBack found = CompareStoredNvram(port, meant);
    if (found == ReadBack::kDiffers) {
      CoreTrace("WriteNVRamVerified: NVRAM read back differs from the image written!");
    }
    return found;
  };
  return VerifiedWrite(image, write, check);
}

bool NvramStoreSwitchesCopy(const DeviceRecord& port) { return port.chip_type() >= kChipZolt; }

bool NvramStore::in_use() const { return IsHeld(written) && switched == 0; }

bool NvramStore::unverified() const {
  // An image that could not be read back, whose switch then failed outright, was put back.
  const bool switch_failed = switched != 0 && switched != kCoreReadFailed;
  return (written == kWrittenNotVerified && !switch_failed) || switched == kCoreReadFailed;
}

Held NvramHeld(const DeviceRecord& port, ByteView image, ByteView old) {
  switch (CompareStoredNvram(port, image)) {
    case ReadBack::kSame:
      return Held::kNewInForce;
    case ReadBack::kUnreadable:
      return Held::kUnverified;
    case ReadBack::kDiffers:
      break;
  }
  if (!old.empty() && CompareStoredNvram(port, old) == ReadBack::kSame) return Held::kPreviousKept;
  return Held::kDamaged;
}

Held HeldAfterFailedReload(const DeviceRecord& port, ByteView image, ByteView old) {
  const size_t unsealed = image.size() - SealWidth(image.size());
  const bool unchanged = port.chip_type() < kChipZolt && old.size() == image.size() &&
                         old.Clip(0, unsealed) == image.Clip(0, unsealed);
  return unchanged ? Held::kPreviousKept : Held::kNewInForce;
}

const char* InForceAfterFailedReload(const DeviceRecord& port, ByteView image, ByteView old) {
  return HeldText(HeldAfterFailedReload(port, image, old));
}

NvramStore StoreNvram(const DeviceRecord& port, ByteWriter image, ByteView old) {
  NvramStore store;
  // The first write seals the caller's image in place; a put-back writes a copy of its own.
  bool first = true;
  const VerifiedStep write = [&](ByteView bytes) {
    if (std::exchange(first, false)) return WriteNVRamVerified(port, image);
    NvramCopy copy{};
    ByteWriter back(copy.data(), bytes.size());
    back.Put(0, bytes);
    return WriteNVRamVerified(port, back);
  };
  const ReadBackStep holds = [&](ByteView meant) { return CompareStoredNvram(port, meant); };
  // On a chip with two copies the image is in force once its copy is the one in use.
  std::optional<ActiveRegionsRecord> before;
  const TakeEffectStep switch_copy = [&]() -> zdm::Status {
    ActiveRegionsRecord active{};
    store.switched = CoreGetActiveRegions(port, active);
    if (store.switched == 0) {
      before = active;
      store.switched = CoreUpdateAuxImageStatus(port, active, Fetch::kNo, kAuxVpdNvram);
    }
    if (store.switched == 0) return zdm::kOk;
    CoreTrace("StoreNvram: Unable to update aux image status!");
    return store.switched == kCoreReadFailed ? kWrittenNotVerified : zdm::kFailed;
  };
  const CheckedWrite done = WriteRestoring(
      image, old, write, holds, NvramStoreSwitchesCopy(port) ? switch_copy : TakeEffectStep{});
  store.written = done.status;
  // Unproven, but no damage is known: the new image is most likely in use, and stays.
  if (store.in_use() || store.unverified()) return store;
  if (done.put_back) {
    if (done.restored) CoreTrace("StoreNvram: The NVRAM that was read before the write is back.");
    store.after.held = done.held();
  } else if (old.empty() && (done.damaged() || done.effect_failed())) {
    // Nothing to put back: a read says what the adapter holds.
    store.after.held = NvramHeld(port, image, old);
  }
  // A switch that failed may have moved the copy in use all the same.
  FlashActiveRegionInfo now;
  if (before && CoreGetAdapterFlashActiveRegions(port, now) == 0) {
    store.after.moved = MovedCopiesText(*before, now.active);
  }
  return store;
}

int CoreUpdateNVRam(const DeviceRecord& port, ByteWriter image, bool activate) {
  InForce in_force;
  return CoreUpdateNVRam(port, image, activate, in_force);
}

int CoreUpdateNVRam(const DeviceRecord& port, ByteWriter image, bool activate, InForce& in_force) {
  const ChipType chip = CoreGetKTRType(port);
  CoreTrace("CoreUpdateNVRam: Activate=%d", activate);
  CoreTrace("CoreUpdateNVRam: KTR Type=%d SSDID=0x%x", chip, port.ssdid());
  if (!CoreIsValidNvramSignature(image)) {
    CoreTrace("CoreUpdateNVRam: NVRAM has invalid signature!");
    return kCoreFailure;
  }
  if (chip >= kChipZolt) {
    ActiveRegionsRecord active{};
    if (const int status = CoreGetActiveRegions(port, active)) return status;
  }
  // The image that this run read goes back over a damaged one, or after a failed switch.
  const ByteView old =
      port.nvram_read.current ? ByteView(port.CurrentNvram).Clip(0, image.size()) : ByteView();
  const NvramStore store = StoreNvram(port, image, old);
  in_force = store.after;
  if (!IsHeld(store.written)) {
    CoreTrace("CoreUpdateNVRam: ZDUpdateNVRam() return 0x%x (%s)", store.written,
              ZDGetErrorString(store.written));
    if (store.unverified()) return kCoreReadFailed;
    return store.written == zdm::kCopyError ? kCoreMiscompare : kCoreFailure;
  }
  if (store.switched != 0) {
    CoreTrace("CoreUpdateNVRam: Failed to update aux image status region!");
    return store.switched == kCoreReadFailed ? kCoreReadFailed : kCoreFailure;
  }
  // Only now: callers hand over an edited image, and it is the write that seals it.
  if (!CoreIsValidNvram(image)) {
    CoreTrace("CoreUpdateNVRam: NVRAM data checksum failure");
    return kCoreFailure;
  }
  const int status = activate ? Reload(port) : kNvramWrittenNeedsReboot;
  if (status == kCoreFailure) in_force = {HeldAfterFailedReload(port, image, old)};
  CoreTrace("CoreUpdateNVRam: return with status=%d", status);
  return status;
}

}  // namespace kavu
