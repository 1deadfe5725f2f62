#include "flash/versions/memo_block.h"

#include "adapter/active_regions.h"
#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "frame/checksum.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/records.h"
#include "zdm/regions.h"

namespace kavu {

bool isCorrectFlashMemoBlockSignature(ByteView region) {
  const uint32_t length = region.U32(offsetof(SFlashMemoBlock, length)).value_or(0);
  Trace("isCorrectFlashMemoBlockSignature: Signature=0x%08x Version=%u Length=%u",
        region.U32(offsetof(SFlashMemoBlock, signature)).value_or(0),
        region.U32(offsetof(SFlashMemoBlock, version)).value_or(0), length);

  const std::optional<ByteView> block = region.Slice(0, length * sizeof(uint32_t));
  return region.Matches(0, "FMBS") && block && block->size() >= sizeof(SFlashMemoBlock) &&
         VerifyChecksum32(*block, offsetof(SFlashMemoBlock, checksum)) == 0;
}

std::optional<uint32_t> ActiveMemoBlockRegion(const DeviceRecord& port) {
  if (port.chip_type() <= kChip2031) return zdm::region::kKesraMemoBlock;
  if (port.chip_type() != kChipZolt) return zdm::region::kMemoBlock;
  ActiveRegionsRecord active{};
  if (CoreGetActiveRegions(port, active) != kOk) return std::nullopt;
  return active.ActiveGlobalRegions != zdm::kPrimaryActive ? zdm::region::kMemoBlockSecondary
                                                           : zdm::region::kMemoBlock;
}

int GetAdapterFlashMemoBlock(const DeviceRecord& port, SFlashMemoBlock& block) {
  if (port.chip_type() < kChip2031) return kAdapterUnsupported;
  const std::optional<uint32_t> region = ActiveMemoBlockRegion(port);
  return region ? ReadFlashMemoBlock(port, *region, block) : kRegionUnreadable;
}

int ReadFlashMemoBlock(const DeviceRecord& port, uint32_t region, SFlashMemoBlock& block) {
  uint32_t size = 0;
  if (const int status = GetOptionROMRegionSize(port, region, size); status != kOk) return status;

  Buffer data;
  const int status = getHBAOptionROMInfos(port, region, data);
  if (status == kNoMemory) return status;
  if (status != kOk || data.size() < sizeof block) return kLayoutEmpty;
  if (!isCorrectFlashMemoBlockSignature(data)) return kMemoBlockInvalid;
  ByteWriter::OfRecord(block).Put(0, data.view().Clip(0, sizeof block));
  return kOk;
}

}  // namespace kavu
