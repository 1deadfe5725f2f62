#include "flash/multiboot/vpd_update.h"

#include <algorithm>
#include <span>

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "adapter/retry.h"
#include "flash/image/component_versions.h"
#include "flash/update_status.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "inventory/vpd.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using namespace zdm::region;
using Versions = FlashImageVersionRecord;

constexpr int kNotANicVpdRegion = 26;
constexpr int kOemKeywordNotPatched = 168;
constexpr uint32_t kGlennorNicVpdSize = 512;
constexpr uint32_t kLaterNicVpdSize = 1024;
constexpr uint8_t kLargestTwoDigits = 99;
constexpr RetryPolicy kVpdReadRetries = {
    .tries = 18, .pause_seconds = 5, .retried = [](zdm::Status status) {
      return status != zdm::kOk;
    }};

constexpr uint32_t kNicRegions[] = {kNicVpd0, kNicVpd1};
constexpr uint32_t kFcRegions[] = {kVpd0, kVpd1};
constexpr uint32_t kLaterRegions[] = {kAdapterVpd,   kVpd0,          kVpd1,          kVpd2,
                                      kVpd3,         kVpd0Set2,      kVpd1Set2,      kVpd2Set2,
                                      kVpd3Set2,     kVpd0Secondary, kVpd1Secondary, kVpd2Secondary,
                                      kVpd3Secondary};

int g_VpdUpdateRetCode = 0;

bool Lists(std::span<const uint32_t> regions, uint32_t region) {
  return std::find(regions.begin(), regions.end(), region) != regions.end();
}

std::string Dotted(ByteView version) {
  return FormatVersion(version, version.size(), VersionStyle::kPadded);
}

int UnlessAbsent(int patch_status) { return patch_status == kVpdUnavailable ? kOk : patch_status; }

int PatchComponents(ByteWriter vpd, const Versions& versions) {
  const auto [major, minor, sub] = versions.RiscFirmware.New;
  const std::pair<const char*, std::string> keywords[] = {
      {"V1", Dotted(versions.FcEfi.New)},
      {"V3", major > kLargestTwoDigits ? Format("%03d.%03d.%03d", major, minor, sub)
                                       : Dotted(versions.RiscFirmware.New)},
      {"V4", Dotted(versions.FcBios.New)},
      {"V5", Dotted(versions.FcFcode.New)},
  };
  for (const auto& [keyword, text] : keywords) {
    if (const int status = UnlessAbsent(UpdateVpdField(vpd, keyword, text))) return status;
  }
  return kOk;
}

int PatchMultiboot(ByteWriter vpd, const Versions& versions) {
  const std::string digits = TrimBuf(Dotted(versions.Multiboot.New), '.');
  return UpdateVpdField(vpd, "RM", digits) == kOk ? kOk : UpdateVpdField(vpd, "V9", digits);
}

int PatchNicVpd(const DeviceRecord&, ByteWriter vpd, const Versions& versions) {
  return PatchMultiboot(vpd, versions);
}

int PatchFcVpd(const DeviceRecord&, ByteWriter vpd, const Versions& versions) {
  const int status = PatchComponents(vpd, versions);
  return status != kOk ? status : PatchMultiboot(vpd, versions);
}

int PatchLaterVpd(const DeviceRecord& port, ByteWriter vpd, const Versions& versions) {
  int status = port.chip_type() <= kChip2532 ? PatchComponents(vpd, versions) : kOk;
  if (status == kOk) status = UnlessAbsent(PatchMultiboot(vpd, versions));
  if (status != kOk) return status;
  status = UnlessAbsent(UpdateVpdField(vpd, "VV", "FFV" + Dotted(versions.Multiboot.New)));
  return status == kOk ? kOk : kOemKeywordNotPatched;
}

int ReadPatiently(const DeviceRecord& port, uint32_t region, uint32_t size, int unreadable,
                  Buffer& vpd) {
  auto contents = Buffer::Allocate(size);
  if (!contents) return kNoMemory;
  const zdm::Status status = CallWithRetries(
      kVpdReadRetries,
      [&] { return ZDGetOptionRomEx(port.handle, 0, contents->data(), size, region); },
      [&](zdm::Status failure) {
        Trace("Unable to read VPD region 0x%x (0x%x)", region, failure);
      });
  vpd = std::move(*contents);
  return status == zdm::kOk ? kOk : unreadable;
}

struct VpdKind {
  const char* name;
  std::span<const uint32_t> regions;
  int other_region;
  int (*patch)(const DeviceRecord& port, ByteWriter vpd, const Versions& versions);
  bool careful = false;  // retries the read and verifies the write
};

int ReadPatchAndWrite(const VpdKind& kind, const DeviceRecord& port, const Versions& versions,
                      uint32_t region, uint32_t size, uint16_t option, Buffer* saved) {
  if (!Lists(kind.regions, region)) return kind.other_region;
  Buffer vpd;
  if (const int status = kind.careful ? ReadPatiently(port, region, size, kLayoutEmpty, vpd)
                                      : getHBAOptionROMInfos(port, region, vpd)) {
    return status;
  }
  if (vpd.empty()) return kVpdBlank;
  vpd.Truncate(size);
  if (const int status = kind.patch(port, vpd, versions)) return status;

  // Every kind reads its write back: a VPD that the adapter holds otherwise is damaged.
  const zdm::Status status = VerifiedUpdateOptionRomEx2(port, vpd, region, option);
  const bool taken = WasWritten(status);
  if (!taken) return kind.careful ? kVpdUpdateFailed : status;
  if (saved) *saved = std::move(vpd);
  return IsStored(status) ? kOk : kVpdCorrupted;
}

int UpdateVpd(const VpdKind& kind, const DeviceRecord& port, const Versions& versions,
              uint32_t region, uint32_t size, uint16_t option, Buffer* saved) {
  const int status = ReadPatchAndWrite(kind, port, versions, region, size, option, saved);
  Trace("%s: Region 0x%x, return %d", kind.name, region, status);
  return status;
}

int UpdatePair(decltype(&UpdateFCVpdRegion) update, const uint32_t (&regions)[2],
               const DeviceRecord& port, const Versions& versions, uint32_t size, uint16_t option) {
  Buffer saved;
  const auto is_damaged = [](int status) {
    return status == kVpdCorrupted || status == kVpdInvalid;
  };
  const auto restore = [&](uint32_t region, int otherwise) {
    auto copy = Buffer::Allocate(size);
    if (!copy) return kNoMemory;
    copy->writer().Put(0, saved);
    return IsStored(VerifiedUpdateOptionRomEx2(port, *copy, region, option)) ? kOk : otherwise;
  };

  const int first = update(port, versions, regions[0], size, option, &saved);
  if (first == kVpdBlank || is_damaged(first)) {
    const bool has_twin = update(port, versions, regions[1], size, option, &saved) == kOk;
    return has_twin ? restore(regions[0], first) : first;
  }
  if (first != kOk) return first;
  const int second = update(port, versions, regions[1], size, option, nullptr);
  if (is_damaged(second)) return restore(regions[1], second);
  return second == kVpdBlank ? kOk : second;  // a single-port card has no second VPD
}

}  // namespace

int UpdateNicVpdRegion(const DeviceRecord& port, const Versions& versions, uint32_t region,
                       uint32_t size, uint16_t option, Buffer* saved) {
  size = std::min(size, port.chip_type() > kChip8001 ? kLaterNicVpdSize : kGlennorNicVpdSize);
  return UpdateVpd({__func__, kNicRegions, kNotANicVpdRegion, PatchNicVpd}, port, versions, region,
                   size, option, saved);
}

int UpdateFCVpdRegion(const DeviceRecord& port, const Versions& versions, uint32_t region,
                      uint32_t size, uint16_t option, Buffer* saved) {
  return UpdateVpd({__func__, kFcRegions, kRegionUnreadable, PatchFcVpd}, port, versions, region,
                   size, option, saved);
}

int UpdateR7NVpdRegion(const DeviceRecord& port, const Versions& versions, uint32_t region,
                       uint32_t size, uint16_t option, Buffer* saved) {
  return UpdateVpd({__func__, kLaterRegions, kLayoutEmpty, PatchLaterVpd, true}, port, versions,
                   region, size, option, saved);
}

int UpdateAndRestoreR7NVPD(const DeviceRecord& port, const Versions& versions, uint32_t size,
                           uint16_t option) {
  const int status = UpdateR7NVpdRegion(port, versions, kAdapterVpd, size, option);
  Trace("UpdateAndRestoreR7NVPD: return %d", status);
  return status;
}

int UpdateAndRestoreKesraFcVPD(const DeviceRecord& port, const Versions& versions, uint32_t size,
                               uint32_t region, uint16_t option) {
  const int status = UpdateR7NVpdRegion(port, versions, region, size, option);
  Trace("UpdateAndRestoreKesraFcVPD: Region 0x%x, return %d", region, status);
  return status;
}

int UpdateAndRestoreNicVpds(const DeviceRecord& port, const Versions& versions, uint32_t size,
                            uint16_t option) {
  return UpdatePair(UpdateNicVpdRegion, kNicRegions, port, versions, size, option);
}

int UpdateAndRestoreFCVpds(const DeviceRecord& port, const Versions& versions, uint32_t size,
                           uint16_t option) {
  return UpdatePair(UpdateFCVpdRegion, kFcRegions, port, versions, size, option);
}

int CheckForValidVpdRegion(const DeviceRecord& port, uint32_t region, uint32_t size) {
  if (!Lists(kLaterRegions, region)) return kRegionUnreadable;
  uint32_t measured = 0;
  if (const int status = GetOptionROMRegionSize(port, region, measured)) return status;
  if (size == 0) return kOk;

  Buffer vpd;
  if (const int status = ReadPatiently(port, region, size, kRegionUnreadable, vpd)) return status;
  if (IsBlankVpd(vpd)) return kVpdBlank;
  return verifyVpdStartTag(vpd) == kOk && verifyVpdEndTag(vpd) == kOk ? kOk : kVpdCorrupted;
}

void UpdateVpdRetCode(int status) { g_VpdUpdateRetCode = status; }

int GetVpdUpdateRetCode() { return g_VpdUpdateRetCode; }

}  // namespace kavu
