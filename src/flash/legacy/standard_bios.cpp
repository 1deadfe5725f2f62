#include "flash/legacy/standard_bios.h"

#include <optional>

#include "adapter/flash_status.h"
#include "adapter/region_restore.h"
#include "adapter/verified_write.h"
#include "flash/image/bios_image.h"
#include "flash/image/pci_rom.h"
#include "flash/image_file.h"
#include "flash/legacy/validation.h"
#include "flash/request.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/files.h"
#include "zdm/flash.h"

namespace kavu {
namespace {

constexpr int kNotPreserved = -1;

Outcome Mismatch(int status, const DeviceRecord& port, const std::string& path) {
  Outcome outcome = ImageRefusal(kFcodeWrongChip, port, path);
  outcome.result = status;
  return outcome;
}

Outcome FileRefusal(int status, const DeviceRecord& port, const std::string& path) {
  if (status == kCannotOpenFile) return ImageNotOpened(path);
  if (status == kNoMemory) return Failure(status, kNoReadBufferText);
  if (status == kImageWrongSize) return ImageRefusal(status, port, path);
  return Failure(status, "Unable to read file %s (Read error) !", path.c_str());
}

Outcome RomRefusal(int status, const DeviceRecord& port, const std::string& path) {
  if (status == kImageUnknownChip) {
    return Failure(status, "Incorrect flash image for %s(Unknown hardware type)!",
                   HbaName(port).c_str());
  }
  const bool has_own_text =
      status == kBiosWrongChip || status == kBiosBadChecksum || status == kFirmwareBadChecksum;
  return has_own_text ? ImageRefusal(status, port, path, {port.ssvid(), port.ssdid()})
                      : Mismatch(status, port, path);
}

Outcome WriteRom(const DeviceRecord& port, ByteView rom) {
  SayUpdating(port, false);
  // The whole option ROM is read back by the call that pairs with the write.
  const auto read_back = [&](ByteView meant) {
    return CompareReadBack(meant, [&](ByteWriter back) {
      return ZDGetOptionRom(port.handle, 0, back.data(), back.size());
    });
  };
  // What the adapter runs goes first, so that a write that fails can give it back.
  Bytes old(rom.size());
  if (ZDGetOptionRom(port.handle, 0, old.data(), old.size()) != zdm::kOk) {
    return Failure(kRegionUnreadable, "Unable to read the option ROM of %s!",
                   HbaName(port).c_str());
  }
  const CheckedWrite write = WriteRestoring(
      rom, old,
      [&](ByteView bytes) {
        return VerifiedWrite(
            bytes, [&] { return ZDUpdateOptionRom(port.handle, 0, bytes.data(), bytes.size()); },
            read_back);
      },
      read_back);
  const zdm::Status status = write.status;
  // An unverified write has said so in the failure's own words.
  const char* in_force = status == kWrittenNotVerified ? "" : InForceAfter(write);
  // The adapter took the write, so neither its status nor ours is the result.
  if (WasWritten(status) && !IsStored(status)) {
    return WithInForce(WriteFailed(kUpdateFailed, port, status), in_force);
  }
  if (!IsStored(status)) return WithInForce(WriteFailed(status, port, status), in_force);
  const bool reboot = status == zdm::kRebootNeeded;
  return Success(reboot ? kRebootRequired : kOk,
                 "Flash update complete. Changes have been saved to the HBA %u%s.\n", port.instance,
                 reboot ? " and a reboot is required" : "");
}

std::optional<size_t> FindDefaults(ByteView bytes) {
  const size_t tag = bytes.Chars().find(kBiosDefaultsTag);
  if (tag == std::string_view::npos ||
      !bytes.Has(tag + kBiosDefaultsOffsetInTag, kBiosDefaultsSize))
    return std::nullopt;
  return tag + kBiosDefaultsOffsetInTag;
}

bool PreserveInImage(ByteView current, ByteWriter boot_code, size_t offset) {
  const ByteWriter rest = boot_code.Clip(offset);
  if (current.Matches(kBiosSsvidTagOffset, kBiosSsvidTag) &&
      rest.Matches(kBiosSsvidTagOffset, kBiosSsvidTag)) {
    rest.Put(kBiosSsvidOffset, current.Clip(kBiosSsvidOffset, sizeof(uint16_t)));
  }
  const auto image = rest.Slice(0, rest.U8(kRomImageBlocks).value_or(0) * kRomBlockSize);
  if (!image || image->empty()) return false;

  const auto from = FindDefaults(current);
  const auto to = FindDefaults(*image);
  if (from && to) image->Put(*to, current.Clip(*from, kBiosDefaultsSize));
  return ComputeChecksum(boot_code, offset);
}

}  // namespace

int validateOptionROMFile(const std::string& path, ByteWriter rom, size_t& file_size) {
  const FileContent file = ReadWholeFile(path, rom.size());
  if (file.error == FileError::kOpen) return kCannotOpenFile;
  if (file.error == FileError::kTooLarge) return kImageWrongSize;
  if (file.error == FileError::kNoMemory) return kNoMemory;
  if (!file) return kReadError;
  rom.Put(0, file.bytes);
  file_size = file.bytes.size();
  return kOk;
}

int DoStdBiosUpdate(const DeviceRecord& port, const std::string& path) {
  Bytes rom(kOptionRomSize);
  size_t file_size = 0;
  if (const int status = validateOptionROMFile(path, rom, file_size)) {
    return ReportUpdate(&port, FileRefusal(status, port, path), XmlPlace::kAfterAdapter);
  }
  const int result =
      validateUpdateOptionROM(DescribeAdapter(port, RequestedRegion()), rom, file_size);
  return ReportResult(
      port, IsAcceptedImage(result) ? WriteRom(port, rom) : RomRefusal(result, port, path));
}

int PreserveFlashDefaultArea(const DeviceRecord& port, ByteView current, ByteWriter boot_code) {
  if (port.chip_type() < kChip2532 || !PreserveInImage(current, boot_code, 0)) return kNotPreserved;
  PciChainWalk walk(boot_code, ChainOf::kAnyImages);
  while (const auto image = walk.Next()) {
    if (image->number == 0 || !IsBiosImage(image->pcir)) continue;
    return PreserveInImage(current, boot_code, image->offset) ? kOk : kNotPreserved;
  }
  return kOk;
}

}  // namespace kavu
