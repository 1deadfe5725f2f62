#include "flash/firmware_region.h"

#include "adapter/flash_regions.h"
#include "adapter/flash_session.h"
#include "adapter/flash_status.h"
#include "adapter/region_restore.h"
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

// The firmware is written in place over `old`, what the region held, which a write that fails
// gets back.
CheckedWrite WriteInPlace(const DeviceRecord& port, ByteView contents, ByteView old,
                          uint32_t target, decltype(&AppUpdateOptionRomEx2) write) {
  return WriteRegionRestoring(port, target, contents, old,
                              [&](ByteView bytes) { return write(port, bytes, target, 0); });
}

// What a failed write leaves in force; an unverified one is said in the failure's own words.
const char* InForceAfterFirmware(const CheckedWrite& write) {
  return write.status == kWrittenNotVerified ? "" : InForceAfter(write);
}

Outcome WriteRiscFirmware(const DeviceRecord& port, ByteView contents, ByteView old,
                          uint32_t target, const char*& in_force) {
  const bool in_session = port.chip_type() > kChip2031;
  uint32_t session = 0;
  if (in_session && !IsStored(ZDStartFlashUpdate(port.handle, 0, &session))) {
    return Wordless(kSessionInProgress);
  }
  const CheckedWrite write = WriteInPlace(port, contents, old, target, AppUpdateOptionRomEx2);
  const zdm::Status status = write.status;
  const bool ended = !in_session || EndFlashSession(port, session) == zdm::kOk;
  if (!IsStored(status)) {
    in_force = InForceAfterFirmware(write);
    return WriteFailed(kFirmwareNotWritten, port, kFirmwareNotWritten);
  }
  if (!ended) return WriteFailed(kFirmwareNotWritten, port, kFirmwareNotWritten);
  return Wordless(status == zdm::kOk ? kOk : kRebootRequired);
}

// `in_force` says what holds after a failed write.
Outcome Write(const DeviceRecord& port, ByteView contents, ByteView old, uint32_t target,
              const char*& in_force) {
  if (target != region::kSoftRom && target != region::kFcoeFirmware) {
    return WriteRiscFirmware(port, contents, old, target, in_force);
  }
  const bool soft_rom = target == region::kSoftRom;
  const CheckedWrite write = WriteInPlace(port, contents, old, target,
                                          soft_rom ? AppUpdateOptionRomEx2 : AppUpdateOptionRomEx);
  if (write.status == zdm::kOk) return {};
  in_force = InForceAfterFirmware(write);
  return WriteFailed(soft_rom ? kSoftRomNotWritten : kFcoeFirmwareNotWritten, port, write.status);
}

Outcome Update(const DeviceRecord& port, const std::string& path, ByteView file, uint32_t target,
               const char*& in_force) {
  FlashLayout layout;
  if (GetOptionRomRegionLayout(port, layout) != kOk) return LayoutNotRetrieved(port, 0);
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

  const auto old = Buffer::CopyOf(*contents);
  if (!old) return Failure(kNoMemory, kNoMemoryText);
  const bool too_large = target == region::kFcoeFirmware && file.size() > kMaxFcoeFirmwareSize;
  if (too_large || !contents->writer().Put(0, file)) {
    return ImageRefusal(kFirmwareWrongImage, port, path);
  }
  if (target != region::kSoftRom && !IsFirmwareFor(file, port.chip_type(), target)) {
    return Wordless(kFirmwareBadHeader);
  }
  return Write(port, *contents, *old, target, in_force);
}

}  // namespace

int VFABFlashRegionUpdate(const DeviceRecord& port, const std::string& path, uint32_t region,
                          const char** in_force) {
  // No region is larger than the flash of the generation's largest card.
  const Generation* generation = MultibootGenerationOf(port.chip_type());
  FileContent file =
      ReadWholeFile(path, generation ? generation->largest_flash : kMaxWholeFileSize);
  if (file.error == FileError::kTooLarge) {
    return PrintAlways(ImageRefusal(kFirmwareWrongImage, port, path));
  }
  if (!file) return file.error == FileError::kNoMemory ? kCoreOutOfMemory : kCoreFileUnread;
  const char* holds = "";
  const Outcome outcome = Update(port, path, file.bytes, region, holds);
  if (outcome.result == kOk) return kOk;
  if (in_force) *in_force = holds;
  return PrintAlways(in_force ? outcome : WithInForce(outcome, holds));
}

}  // namespace kavu
