#include "nvram/defaults.h"

#include <algorithm>

#include "adapter/flash_regions.h"
#include "adapter/nvram_write.h"
#include "frame/os.h"
#include "frame/settings.h"
#include "frame/text.h"
#include "inventory/board_type.h"
#include "inventory/versions.h"
#include "nvram/all_ports.h"
#include "nvram/chip_set.h"
#include "nvram/image.h"
#include "nvram/messages.h"
#include "nvram/nvram_status.h"
#include "nvram/store.h"
#include "report/port_walk.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

namespace region = zdm::region;

constexpr char kRestoreKey[] = "node.hba.nvram.setdefault.enable";
constexpr uint32_t kUsualRomSize = 0x40000;
// In the option ROM the default image follows this mark.
constexpr std::string_view kDefaultsMark = "ME";
constexpr size_t kLargeImageSsvid = 504;
constexpr size_t kLargeImageSsdid = 506;

uint32_t DefaultRegion(const DeviceRecord& port) {
  switch (GetPortIndex(port)) {
    case 2:
      return region::kDefaultNvram1;
    case 3:
      return region::kDefaultNvram2;
    case 4:
      return region::kDefaultNvram3;
    default:
      return region::kDefaultNvram0;
  }
}

// The two users of the default region tell its failures differently.
struct DefaultRegionResults {
  int unreadable;
  int invalid;
};

int ReadDefaultRegion(const DeviceRecord& port, NvramCopy& image, DefaultRegionResults results) {
  uint32_t size = 0;
  if (const int status = GetOptionROMRegionSize(port, DefaultRegion(port), size)) return status;
  Buffer data;
  if (const int status = getHBAOptionROMInfos(port, DefaultRegion(port), data)) {
    return status == kNoMemory ? kNoMemory : results.unreadable;
  }
  const auto start = data.view().Array<zdm::kNvramSize>(0);
  if (!start || ValidateNvramData(port, *start) != kOk) return results.invalid;
  image = *start;
  return kOk;
}

int ReadOptionRom(const DeviceRecord& port, Buffer& rom) {
  uint32_t code = region::kWholeFlash;
  uint32_t size = kUsualRomSize;
  if (!kChipsUpTo2Gb.Has(port)) {
    code = FcBootCodeRegion(port);
    FlashLayout layout;
    const int status = ReadFlashLayout(port, layout);
    if (status == kNoMemory) return kNoMemory;
    if (status == kOk) {
      if (layout.regions.empty()) return kRegionUnreadable;
      size = layout.SizeOf(code).value_or(
          std::ranges::max(layout.regions, {}, &zdm::RegionEntry::size).size);
    }
  }
  auto contents = Buffer::Allocate(size);
  if (!contents) return kNoMemory;
  rom = std::move(*contents);
  return ReadRegionOnce(port, code, rom) == zdm::kOk ? kOk : kRegionUnreadable;
}

std::optional<ByteView> FindDefaultImage(ByteView rom, size_t size) {
  const size_t mark = rom.Chars().find(std::string(kDefaultsMark).append(kNvramSignature));
  if (mark == std::string_view::npos) return std::nullopt;
  return rom.Slice(mark + kDefaultsMark.size(), size);
}

std::optional<NvramIds> IdsOfDefaultImage(const DeviceRecord& port, ByteView image) {
  if (image.size() == zdm::kSmallNvramSize) return GetNvramIds(port, image);
  return NvramIds{.ssvid = *image.U16(kLargeImageSsvid), .ssdid = *image.U16(kLargeImageSsdid)};
}

int RestoreFromOptionRom(DeviceRecord& port, std::string& in_force) {
  if (RequireNvram(__func__, port) != zdm::kOk) return kNvramReadFailed;
  const std::optional<NvramIds> ids = GetNvramIds(port);
  if (!ids) return kNvramReadFailed;
  Buffer rom;
  if (const int status = ReadOptionRom(port, rom)) return status;
  const auto found = FindDefaultImage(rom, NvramSize(port));
  if (!found) {
    Trace("RestoreNVRAMDefault: subsystem device/vendor id mismatched!");
    return kNvramDefaultMismatch;
  }
  const std::optional<NvramIds> found_ids = IdsOfDefaultImage(port, *found);
  if (!found_ids) return kNvramReadFailed;
  if (*found_ids != *ids) {
    Trace("RestoreNVRAMDefault: subsystem device/vendor id mismatched!");
    return kNvramDefaultMismatch;
  }
  AnnounceRestore(port, DisplayModel(port));
  NvramCopy image{};
  ByteWriter(image).Put(0, *found);
  const NvramUpdate update = UpdateNvramImage(port, image, Preserve::kIdentity, true);
  in_force = update.in_force.Text();
  return update.result;
}

Outcome Restore(DeviceRecord& port) {
  std::string in_force;
  const int result = RestoreNVRAMDefault(port, in_force);
  switch (result) {
    case kOk:
    case kRebootRequired:
      return WithReboot(
          Success(kOk,
                  "HBA Parameters Restore Defaults Complete. Changes have been saved toHBA %u%s.",
                  port.instance, IsNoRebootRequired() ? "" : kRebootNotice),
          !IsNoRebootRequired());
    case kWrittenNotVerified:
      return ParametersNotVerified(port, kNvramRestoreFailed);
    case kNvramDefaultMismatch:
      return Failure(result, "HBA %u (%s) subsystem vendor/device id mismatched!", port.instance,
                     DisplayModel(port).c_str());
    case kNvramReadFailed:
      return ParametersUnreadable(port);
    case kNoMemory:
      return Failure(result, kNoMemoryText);
    case kDriverUnsupported:
      return Failure(result, "Command aborted (Unsupported OS or driver)!");
    case kModelUnsupported:
      return OperationUnsupported(port, DisplayModel(port), result);
    default:
      return WithInForce(
          Failure(kNvramRestoreFailed, "Unable to restore defaults settings on this HBA %u (%s)!",
                  port.instance, port.model().c_str()),
          in_force);
  }
}

}  // namespace

int IsNvramRestoreDefaultFromFlashSupport(const DeviceRecord& port) {
  if (port.chip_type() < kChipZolt) return kOk;
  NvramCopy image;
  return ReadDefaultRegion(port, image,
                           {.unreadable = kModelUnsupported, .invalid = kNvramImageInvalid});
}

int RestoreNVRAMDefaultFromFlash(DeviceRecord& port) {
  std::string in_force;
  return RestoreNVRAMDefaultFromFlash(port, in_force);
}

int RestoreNVRAMDefaultFromFlash(DeviceRecord& port, std::string& in_force) {
  if (port.chip_type() < kChipZolt) return kModelUnsupported;
  NvramCopy image;
  if (const int status = ReadDefaultRegion(
          port, image, {.unreadable = kNoMemory, .invalid = kNvramRestoreFailed})) {
    return status;
  }
  AnnounceRestore(port, port.model());
  InForce after;
  const int status = CoreUpdateNVRam(port, image, true, after);
  in_force = after.Text();
  // Even a failure may have come after the write.
  RefreshNvram(__func__, port);
  const bool in_effect = status == kOk || status == kNvramWrittenAndReloaded;
  SetNoRebootRequired(in_effect);
  if (in_effect) return kOk;
  if (status == kCoreReadFailed) return kWrittenNotVerified;
  return status == kNvramWrittenNeedsReboot ? kRebootRequired : kNvramRestoreFailed;
}

int RestoreNVRAMDefault(DeviceRecord& port) {
  std::string in_force;
  return RestoreNVRAMDefault(port, in_force);
}

int RestoreNVRAMDefault(DeviceRecord& port, std::string& in_force) {
  const bool needs_setting = kChipsUpTo2Gb.Has(port) || isLumaspanAdapter(port) != 0;
  if (needs_setting && !IsSettingOn(kRestoreKey)) return kModelUnsupported;
  if (port.chip_type() >= kChipZolt) return RestoreNVRAMDefaultFromFlash(port, in_force);
  if (port.chip_type() >= kChip2532 &&
      isVMwareSpecificInboxDriver(CleanStr(port.driver_version()))) {
    return kDriverUnsupported;
  }
  return RestoreFromOptionRom(port, in_force);
}

int RestoreDefaultNVRAM(DeviceRecord* port) {
  if (port == nullptr) return Report({.result = kAdapterNotFound, .failed = true});
  if (isVirtualPortHBA(*port)) return Report(NotOnVirtualPort(*port));
  const int result = Report(Restore(*port));
  SetNoRebootRequired(false);
  return result;
}

int RestoreNVRAMDefaultAllHBAs() {
  return InOneGatheredDocument([] {
    bool any_port = false;
    bool any_failure = false;
    const NvramWalk walk = {.writes = IsNotVirtualPort,
                            .say =
                                [&](const DeviceRecord& port, const Outcome& unread) {
                                  any_port = any_failure = true;
                                  return ReportForPort(port, unread);
                                },
                            .tell =
                                [&](const DeviceRecord& port, const Outcome& left) {
                                  SetNoRebootRequired(false);
                                  any_port = any_failure = true;
                                  return ReportForPort(port, left);
                                }};
    const WalkResult walked = WalkNvramPorts(walk, [&](DeviceRecord& port) {
      SetNoRebootRequired(false);
      if (isVirtualPortHBA(port)) {
        ReportForPort(port, VirtualPortIgnored(port));
        return kOk;  // passed over
      }
      any_port = true;
      const Outcome outcome = Restore(port);
      any_failure |= outcome.failed;
      return ReportForPort(port, WithReboot(outcome, !outcome.failed));
    });
    if (any_failure) return EndChangeOfPorts(walked, kNvramRestoreFailed);
    return any_port ? kOk : kAdapterNotFound;
  });
}

}  // namespace kavu
