#include "adapter/private_statistics.h"

#include <algorithm>

#include "adapter/flash_status.h"
#include "frame/hex_dump.h"
#include "frame/log.h"
#include "inventory/records.h"
#include "zdm/status.h"

namespace kavu {

int CoreGetAdapterFwPrivateStatsData(const DeviceRecord& port, FwPrivateStats& statistics) {
  if (port.chip_type() < kChipFenno) return kCoreFailure;
  zdm::PrivateStatistics block{};
  if (const zdm::Status status = ZDGetPrivStats(port.handle, 0, block.data(), sizeof block)) {
    CoreTrace("CoreGetAdapterFwPrivateStatsData: ZDGetPrivStats failed 0x%x (%s)", status,
              ZDGetErrorString(status));
    return kCoreFailure;
  }
  CoreHexDump(ByteView::OfRecord(block));
  std::copy_n(block.begin(), statistics.size(), statistics.begin());
  return 0;
}

}  // namespace kavu
