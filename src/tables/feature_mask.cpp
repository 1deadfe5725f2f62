#include "tables/feature_mask.h"

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "frame/status.h"
#include "inventory/records.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

constexpr uint32_t kRegionSize = 0x10000;

constexpr size_t kMaskWordOffset = 12;
constexpr uint32_t kMaskBits = 0x00C00000;
constexpr int kMaskShift = 22;

}  // namespace

int GetAdapterFeatureMask(const DeviceRecord& port, uint8_t& mask) {
  if (port.chip_type() != kChip8031 && port.chip_type() != kChip2031) return kModelUnsupported;
  uint32_t size = 0;
  int status = GetOptionROMRegionSize(port, zdm::region::kFeatureConfig, size);
  if (status != kOk) return status;
  if (size < kRegionSize) return kRegionUnreadable;

  Buffer region;
  status = GetOptionROMRegionData(port, zdm::region::kFeatureConfig, region);
  if (status != kOk) return status;
  mask = (region.view().U32(kMaskWordOffset).value_or(0) & kMaskBits) >> kMaskShift;
  return kOk;
}

}  // namespace kavu
