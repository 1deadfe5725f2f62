#include "flash/firmware_region.h"

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "flash/image/component_versions.h"
#include "flash/image/firmware_components.h"
#include "flash/image/firmware_image.h"
#include "flash/image/image_results.h"
#include "flash/multiboot/generations.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/files.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

namespace region = zdm::region;

constexpr size_t kMaxFcoeFirmwareSize = 0x80000;
// What the core's file reader gives for a file that it could not read, and for want of memory.
constexpr int kCoreFileUnread = -1;
constexpr int kCoreOutOfMemory = -17;

// Only 0 goes without a line; these results have an empty one.
Outcome Wordless(int result) { return {.result = result}; }

bool IsFirmwareFor(ByteView file, ChipType chip, uint32_t target) {
  uint32_t supported = kSupportsZolt;
  if (chip == kChip8031 || chip == kChip2031) supported = kSupportsKesraFc;
  if (chip == kChipFenno) supported = kSupportsFenno;
  if (target == region::kFcoeFirmware) supported = kSupportsKesraFcoe;
  FlashImageVersionRecord unused{};
  return ValidateRiscFirmwareGeneric(file, unused, supported) == kFirmwareGood &&
         computeFirmwareChecksum(file) == kFirmwareGood;
}

Outcome WriteRiscFirmware(const DeviceRecord& port, ByteView contents, uint32_t target) {
  const bool in_session = port.chip_type() > kChip2031;
  uint32_t session = 0;
  if (in_session && !IsStored(ZDStartFlashUpdate(port.handle, 0, &session))) {
    return Wordless(kSessionInProgress);
  }
  const zdm::Status status = VerifiedUpdateOptionRomEx2(port, contents, target, 0);
  const bool ended = !in_session || ZDEndFlashUpdate(port.handle, 0, session) == zdm::kOk;
  if (!IsStored(status) || !ended)
    return WriteFailed(kFirmwareNotWritten, port, kFirmwareNotWritten);
  return Wordless(status == zdm::kOk ? kOk : kRebootRequired);
}

Outcome Write(const DeviceRecord& port, ByteView contents, uint32_t target) {
  if (target != region::kSoftRom && target != region::kFcoeFirmware) {
    return WriteRiscFirmware(port, contents, target);
  }
  const bool soft_rom = target == region::kSoftRom;
  const zdm::Status status = WriteAndCheckRegion(port, contents, target, [&] {
    return (soft_rom ? AppUpdateOptionRomEx2 : AppUpdateOptionRomEx)(port, contents, target, 0);
  });
  if (status == zdm::kOk) return {};
  return WriteFailed(soft_rom ? kSoftRomNotWritten : kFcoeFirmwareNotWritten, port, status);
}

Outcome Update(const DeviceRecord& port, const std::string& path, ByteView file, uint32_t target) {
  FlashLayout layout;
  if (GetOptionRomRegionLayout(port, layout) != kOk)
    return LayoutNotRetrieved(kLayoutEmpty, port, 0);
  const uint32_t size = layout.SizeOf(target).value_or(0);
  if (size == 0) {
    return Failure(kRegionUnreadable, "Unable to retrieve firmware area data of this %s!",
                   HbaName(port).c_str());
  }
  auto contents = Buffer::Allocate(size);
  if (!contents) return Failure(kNoMemory, kNoMemoryText);
  if (ZDGetOptionRomEx(port.handle, 0, contents->data(), size, target) != zdm::kOk) {
    return Failure(kRegionUnreadable, "Unable to retrieve current option rom region of this %s!",
                   HbaName(port).c_str());
  }

  const bool too_large = target == region::kFcoeFirmware && file.size() > kMaxFcoeFirmwareSize;
  if (too_large || !contents->writer().Put(0, file)) {
    return ImageRefusal(kFirmwareWrongImage, port, path);
  }
  if (target != region::kSoftRom && !IsFirmwareFor(file, port.chip_type(), target)) {
    return Wordless(kFirmwareBadHeader);
  }
  return Write(port, *contents, target);
}

}  // namespace

int VFABFlashRegionUpdate(const DeviceRecord& port, const std::string& path, uint32_t region) {
  // No region is larger than the flash of the generation's largest card.
  const Generation* generation = MultibootGenerationOf(port.chip_type());
  FileContent file =
      ReadWholeFile(path, generation ? generation->largest_flash : kMaxWholeFileSize);
  if (file.error == FileError::kTooLarge) {
    return PrintAlways(ImageRefusal(kFirmwareWrongImage, port, path));
  }
  if (!file) return file.error == FileError::kNoMemory ? kCoreOutOfMemory : kCoreFileUnread;
  const Outcome outcome = Update(port, path, file.bytes, region);
  return outcome.result == kOk ? kOk : PrintAlways(outcome);
}

}  // namespace kavu
