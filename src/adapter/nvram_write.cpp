#include "adapter/nvram_write.h"

#include <algorithm>

#include "adapter/active_regions.h"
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

int CoreVerifyNVRamWrite(const DeviceRecord& port, ByteView meant) {
  NvramCopy stored{};
  const size_t size = meant.size();
  if (size < SealWidth(size) || size > stored.size()) return kCoreFailure;
  const zdm::Status status =
      ZDGetNVRam(port.handle, 0, zdm::kNvramCurrent, stored.data(), static_cast<uint32_t>(size));
  if (status != zdm::kOk) {
    CoreTrace("CoreVerifyNVRamWrite: ZDGetNVRam() return 0x%x (%s)", status,
              ZDGetErrorString(status));
    return status;
  }
  const ByteView back(stored.data(), size);
  const size_t unsealed = size - SealWidth(size);
  if (CoreIsSealedNvram(back) && back.Clip(0, unsealed) == meant.Clip(0, unsealed)) return 0;
  CoreTrace("CoreVerifyNVRamWrite: NVRAM read back differs from the image written!");
  return kCoreFailure;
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

  // The API seals the image in place; what was meant is compared with what the adapter holds.
  NvramCopy meant{};
  if (image.size() > meant.size()) return kCoreFailure;
  std::copy(image.begin(), image.end(), meant.begin());
  const zdm::Status written = ZDUpdateNVRam(port.handle, zdm::kNvramUpdateOption,
                                            zdm::kNvramCurrentAndSaved, image.data(), image.size());
  if (written != zdm::kOk) {
    CoreTrace("CoreUpdateNVRam: ZDUpdateNVRam() return 0x%x (%s)", written,
              ZDGetErrorString(written));
    return kCoreFailure;
  }
  // Only now: callers hand over an edited image, and it is the write that seals it.
  if (!CoreIsValidNvram(image)) {
    CoreTrace("CoreUpdateNVRam: NVRAM data checksum failure");
    return kCoreFailure;
  }
  if (CoreVerifyNVRamWrite(port, ByteView(meant.data(), image.size())) != 0) return kCoreFailure;
  if (has_two_copies && CoreUpdateAuxImageStatus(port, active, Fetch::kYes, kAuxVpdNvram) != 0) {
    CoreTrace("CoreUpdateNVRam: Failed to update aux image status region!");
    return kCoreFailure;
  }

  const int status = activate ? Reload(port) : kNvramWrittenNeedsReboot;
  CoreTrace("CoreUpdateNVRam: return with status=%d", status);
  return status;
}

}  // namespace kavu
