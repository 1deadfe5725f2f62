#include "adapter/region_restore.h"

#include "adapter/flash_regions.h"
#include "frame/log.h"

namespace kavu {

CheckedWrite WriteRegionRestoring(const DeviceRecord& port, uint32_t region, ByteView image,
                                  ByteView old, const RegionWriter& write) {
  CheckedWrite done = {WriteAndCheckRegion(port, image, region, [&] { return write(image); })};
  if (!done.damaged() || old.empty()) return done;
  Trace("WriteRegionRestoring: Writing the previous contents of region 0x%x back", region);
  const zdm::Status put_back = WriteAndCheckRegion(port, old, region, [&] { return write(old); });
  done.restored = IsHeld(put_back);
  if (!done.restored) {
    Trace("WriteRegionRestoring: Region 0x%x is left damaged (0x%x)", region, put_back);
  }
  return done;
}

const char* InForceAfter(const CheckedWrite& write) {
  if (write.status == kWrittenNotVerified) return kUnverifiedText;
  if (!write.damaged()) return "";
  return write.restored ? kPreviousRestoredText : kDamageLeftText;
}

}  // namespace kavu
