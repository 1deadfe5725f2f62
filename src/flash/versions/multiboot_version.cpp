#include "flash/versions/multiboot_version.h"

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "flash/image/firmware_image.h"
#include "flash/versions/memo_block.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/status.h"
#include "frame/text.h"
#include "inventory/records.h"
#include "inventory/vpd.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

std::string SixDigits(const uint8_t* version) {
  return Format("%02d%02d%02d", version[0], version[1], version[2]);
}

// The block lies at the same offset in the firmware region and, when that cannot be measured, in
// the whole flash. A region that could not be read holds no version: kRegionUnreadable. So too
// when the layout or the region could not be read and the whole flash holds no block there: the
// version is then unknown, not absent.
int ReadVersionBlock(const DeviceRecord& port, ByteWriter block) {
  uint32_t size = 0;
  if (const int measured = GetOptionROMRegionSize(port, zdm::region::kRiscFirmware, size);
      measured != kOk) {
    const zdm::Status status =
        ZDGetOptionRomOffset(port.handle, 0, block.data(), block.size(), kMultibootBlockOffset);
    if (status != zdm::kOk) return kRegionUnreadable;
    const bool guessed = measured != kLayoutEmpty;
    return guessed && !isCorrectFirmwareMBImage(block) ? kRegionUnreadable : kOk;
  }
  Buffer firmware;
  const int status = GetOptionROMRegionData(port, zdm::region::kRiscFirmware, firmware);
  Trace("getMBImageVersionInFirmwareFromAdapter: GetOptionROMRegionData return %d", status);
  if (const auto stored = firmware.view().Slice(kMultibootBlockOffset, block.size())) {
    block.Put(0, *stored);
  }
  return status == kOk || status == kNoMemory ? status : kRegionUnreadable;
}

// A keyword that the VPD lacks is looked for under the next; a VPD that could not be read says
// nothing of any keyword.
int VersionFromVpd(const DeviceRecord& port, std::string& digits) {
  int status = kOk;
  for (const char* keyword : {"RM", "VV", "V9"}) {
    status = retrieveSpecificVpdField(port, keyword, digits);
    if (status != kOk) digits.clear();
    if (!digits.empty() || status != kOk) break;
    Trace(
        "RetrieveMBIVersionFromAdapter: Unable to retrieve Multiboot Version (%s) from VPD, "
        "status=%d",
        keyword, status);
  }
  std::erase_if(digits, [](char c) { return !IsDigit(c); });
  return status;
}

}  // namespace

int getMBImageVersionInFirmwareFromAdapter(const DeviceRecord& port,
                                           FlashImageVersionRecord& versions) {
  if (isVirtualPortHBA(port)) return kVirtualPortRefused;
  if (port.chip_type() < kChip2422 || port.chip_type() > kChip2532) return kOk;
  std::array<uint8_t, kMultibootBlockSize> block{};
  const int status = ReadVersionBlock(port, block);
  if (status == kOk) getMBImageVersionInFirmware(block, versions);
  return status;
}

int RetrieveFirmwareMBImageVersionFromAdapter(const DeviceRecord& port, std::string& digits) {
  FlashImageVersionRecord versions{};
  const int status = getMBImageVersionInFirmwareFromAdapter(port, versions);
  digits = status == kOk ? SixDigits(versions.Multiboot.Current) : "";
  return status;
}

int RetrieveMBIVersionFromAdapter(const DeviceRecord& port, std::string& digits) {
  digits.clear();
  if (port.chip_type() <= kChip2532) return RetrieveFirmwareMBImageVersionFromAdapter(port, digits);
  if (port.chip_type() <= kChip2031) return VersionFromVpd(port, digits);
  SFlashMemoBlock memo;
  const int status = GetAdapterFlashMemoBlock(port, memo);
  if (status == kOk) digits = SixDigits(memo.multiboot.data());
  return status;
}

std::string DottedPairs(std::string_view digits) {
  std::string dotted;
  for (size_t start = 0; start < digits.size(); start += 2) {
    if (start > 0) dotted += '.';
    dotted += digits.substr(start, 2);
  }
  return dotted;
}

}  // namespace kavu
