#include "report/region_read.h"

#include "adapter/flash_status.h"
#include "frame/status.h"
#include "inventory/board_type.h"
#include "inventory/records.h"

namespace kavu {

Outcome FlashLayoutUnreadable(const DeviceRecord& port) {
  return Failure(kLayoutUnreadable, "Unable to validate flash layout tables of HBA %u (%s)!",
                 port.instance, DisplayModel(port).c_str());
}

Outcome ActiveRegionsUnreadable(int result) { return Failure(result, kNoActiveRegionsText); }

Outcome RegionReadFailure(const DeviceRecord& port, uint32_t region, int status) {
  Outcome outcome;
  if (status == kLayoutUnreadable) {
    outcome = FlashLayoutUnreadable(port);
  } else if (status == kNoMemory) {
    outcome = Failure(status, "Unable to allocate memory for read buffer!");
  } else {
    outcome = Failure(status, "Unable to read flash region 0x%x of HBA %u (%s)!", region,
                      port.instance, DisplayModel(port).c_str());
  }
  outcome.result = status;
  return outcome;
}

}  // namespace kavu
