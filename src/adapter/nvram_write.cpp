#include "adapter/nvram_write.h"

#include "adapter/active_regions.h"
#include "adapter/flash_status.h"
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

zdm::Status WriteNVRamVerified(const DeviceRecord& port, ByteWriter image) {
  const size_t size = image.size();
  if (size < SealWidth(size) || size > zdm::kNvramSize) return zdm::kInvalidParameter;
  const auto write = [&] {
    return ZDUpdateNVRam(port.handle, zdm::kNvramUpdateOption, zdm::kNvramCurrentAndSaved,
                         image.data(), static_cast<uint32_t>(size));
  };
  const auto check = [&](ByteView meant) {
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
    CoreTrace("WriteNVRamVerified: NVRAM read back differs from the image written!");
    return ReadBack::kDiffers;
  };
  return VerifiedWrite(image, write, check);
}

int CoreUpdateNVRam(const DeviceRecord& port, ByteWriter image, bool activate) {
  const ChipType chip = CoreGetKTRType(port);
  CoreTrace("CoreUpdateNVRam: Activate=%d", activate);
  CoreTrace("CoreUpdateNVRam: KTR Type=%d SSDID=0x%x", chip, port.ssdid());
  if (!CoreIsValidNvramSignature(image)) {
    CoreTrace("CoreUpdateNVRam: NVRAM has invalid signature!");
    return kCoreFailure;
  }
  const bool has_two_copies = chip >= kChipZolt;
  ActiveRegionsRecord active{};
  if (has_two_copies) {
    if (const int status = CoreGetActiveRegions(port, active)) return status;
  }

  const zdm::Status written = WriteNVRamVerified(port, image);
  if (!IsHeld(written)) {
    CoreTrace("CoreUpdateNVRam: ZDUpdateNVRam() return 0x%x (%s)", written,
              ZDGetErrorString(written));
    if (written == kWrittenNotVerified) return kCoreReadFailed;
    if (written != zdm::kCopyError) return kCoreFailure;
    // The old settings stay in force: the image that this run read goes back, once.
    if (port.nvram_read.current) {
      NvramCopy old_image = port.CurrentNvram;
      const zdm::Status back = WriteNVRamVerified(port, UsedPart(port, old_image));
      CoreTrace("CoreUpdateNVRam: NVRAM as read before written back (0x%x)", back);
    }
    return kCoreMiscompare;
  }
  // Only now: callers hand over an edited image, and it is the write that seals it.
  if (!CoreIsValidNvram(image)) {
    CoreTrace("CoreUpdateNVRam: NVRAM data checksum failure");
    return kCoreFailure;
  }
  if (has_two_copies) {
    // A switch whose records were written but not read back leaves the new copy unproven.
    const int switched = CoreUpdateAuxImageStatus(port, active, Fetch::kYes, kAuxVpdNvram);
    if (switched != 0) {
      CoreTrace("CoreUpdateNVRam: Failed to update aux image status region!");
      return switched == kCoreReadFailed ? kCoreReadFailed : kCoreFailure;
    }
  }

  const int status = activate ? Reload(port) : kNvramWrittenNeedsReboot;
  CoreTrace("CoreUpdateNVRam: return with status=%d", status);
  return status;
}

}  // namespace kavu
