#include "flash/save.h"

#include <optional>

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "flash/image/image_results.h"
#include "flash/image/pci_rom.h"
#include "flash/legacy/standard_bios.h"
#include "flash/update_messages.h"
#include "flash/update_path.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/format.h"
#include "inventory/flash_position.h"
#include "nvram/dump_file.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

constexpr size_t kMiB = 0x100000;
constexpr size_t kGlennorImageOffset = 2 * kMiB;

std::optional<Outcome> Refusal(const DeviceRecord& port, UpdatePath path) {
  switch (path) {
    case UpdatePath::kOptionRom:
      if (UpdatesFlash(CheckAdapterFlashUpdateStatus(port, false))) return std::nullopt;
      return UpdateDisabledOn(kAdapterUnsupported, port);
    case UpdatePath::kOptionRom2322:
    case UpdatePath::kGlennor:
    case UpdatePath::kBios2300:
    case UpdatePath::kBios6312:
      return std::nullopt;
    case UpdatePath::kBarred:
      return Failure(kAdapterUnsupported, "Command is not supported with HBA %u with current OS!",
                     port.instance);
    case UpdatePath::kUnknownChip:
      return Failure(kAdapterUnsupported, "Unsupported %s!", HbaName(port).c_str());
    case UpdatePath::kUnsupported:
      return UnknownAdapterType(kAdapterUnsupported, port, {port.ssvid(), port.ssdid()});
    default:
      return Failure(kAdapterUnsupported, "Flash save option is unsupported with this %s!",
                     HbaName(port).c_str());
  }
}

Outcome NotRead(const DeviceRecord& port, int status) {
  return Failure(kRegionUnreadable, "Unable to read current flash of this HBA %u) (0x%x) (%s)!",
                 port.instance, status, ZDGetErrorString(status));
}

Outcome Unsigned(const DeviceRecord& port) {
  return Failure(kImageBadHeader,
                 "Warning: Flash saved of current HBA %u doesn't have valid header signature!",
                 port.instance);
}

Outcome SaveBios(const DeviceRecord& port, const std::string& path) {
  Bytes rom(kOptionRomSize);
  Say(Format("Saving current BIOS of HBA %u to file %s...", port.instance, path.c_str()));
  const zdm::Status status = ZDGetOptionRom(port.handle, 0, rom.data(), rom.size());
  if (status != zdm::kOk) return NotRead(port, status);
  if (!CompareSignature(rom, kRomSignature)) return Unsigned(port);
  if (DumpToFile(rom, path) != kOk) {
    return Failure(kFlashNotSaved, "Failed to save current BIOS of this HBA %u) to %s !",
                   port.instance, path.c_str());
  }
  return Success(kOk, "BIOS file saved successfully (HBA %u - %s).", port.instance, path.c_str());
}

// The part of the whole flash that makes an image file.
std::optional<ByteView> SavedPart(ChipType chip, ByteView flash) {
  if (chip == kChip8001) return flash.Slice(kGlennorImageOffset, kMiB);
  return chip == kChip2532 && flash.size() == 2 * kMiB ? flash.Clip(0, kMiB) : flash;
}

Outcome SaveWholeFlash(const DeviceRecord& port, const std::string& path) {
  FlashLayout layout;
  if (ReadFlashLayout(port, layout) == kOk &&
      layout.SizeOf(zdm::region::kWholeFlash).value_or(0) == 0) {
    return Failure(kNoMemory, kNoMemoryText);
  }
  Say(Format("Saving current Flash on HBA %u to %s. Please wait...", port.instance, path.c_str()));
  Buffer flash;
  const int status = getHBAOptionROMInfos(port, zdm::region::kWholeFlash, flash);
  const std::optional<ByteView> image = SavedPart(port.chip_type(), flash);
  if (status != kOk || flash.empty() || !image) return NotRead(port, status);

  if (port.chip_type() != kChip2532 && !CompareSignature(*image, kRomSignature)) {
    return Unsigned(port);
  }
  if (DumpToFile(*image, path) != kOk) {
    return Failure(kFlashNotSaved, "Unable to save current Flash of HBA %u to %s!", port.instance,
                   path.c_str());
  }
  return Success(kOk, "Flash File saved successfully (HBA %u - %s).", port.instance, path.c_str());
}

}  // namespace

int SaveFlashToFile(const DeviceRecord* port, const std::string& path) {
  if (!port) return ReportNoAdapters();
  if (isVirtualPortHBA(*port)) {
    return ReportFailure(kVirtualPortRefused, "Ignored virtual HBA (%s)!",
                         ColonHex(port->wwpn()).c_str());
  }
  const ChipType chip = port->chip_type();
  if ((chip == kChip2532 || chip == kChip8001) && RunsInboxDriver(*port)) {
    return ReportFailure(kDriverUnsupported, kUnsupportedHostText);
  }
  const UpdatePath kind = doKTRCheckForOptionROM(*port);
  if (const auto refusal = Refusal(*port, kind)) return Report(*refusal);

  const bool one_rom = kind == UpdatePath::kBios2300 || kind == UpdatePath::kBios6312;
  return Report(one_rom ? SaveBios(*port, path) : SaveWholeFlash(*port, path));
}

}  // namespace kavu
