#include "flash/boot_code_repair.h"

#include "adapter/carry_over.h"
#include "adapter/flash_regions.h"
#include "adapter/image_status.h"
#include "adapter/region_copies.h"
#include "adapter/region_restore.h"
#include "flash/image/boot_chain.h"
#include "flash/update_messages.h"
#include "flash/update_report.h"
#include "flash/update_status.h"
#include "frame/console.h"
#include "frame/text.h"
#include "inventory/device_list.h"
#include "nvram/messages.h"
#include "report/port_walk.h"
#include "report/region_read.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

namespace region = zdm::region;

constexpr size_t kFittedModelLength = 18;

// The primary record's mark alone decides here; a flash without the record runs the primary set.
// 0, or why the record could not be read; kCoreFlashUnreadable when the records that say which
// set runs could not be read.
int FindBootCodeInUse(const DeviceRecord& port, uint32_t& boot_code) {
  boot_code = port.chip_type() == kChip8031 ? region::kFcoeBootCode : region::kBootCode;
  if (port.chip_type() < kChipFenno) return kOk;

  Buffer record;
  const int read = MeasureAndReadRegion(port, region::kImageStatus, record);
  if (read == kLayoutEmpty) return kOk;
  if (read != kOk) return read;
  const std::optional<uint32_t> own_signature = ImageStatusPlace(port.chip_type()).signature;
  if (!CoreIsImageStatusRegionValid(record, own_signature.value_or(kFennoImageStatusSignature))) {
    return kOk;
  }
  if (!CoreGetImageStatusMask(record)) {
    boot_code = region::kBootCodeSecondary;
  } else if (own_signature) {
    // A switch that died between its two records leaves both marked, and the newer set runs.
    const std::optional<uint32_t> running = ReadActiveCopy(port, region::kBootCode);
    if (!running) return kCoreFlashUnreadable;
    boot_code = *running;
  }
  return kOk;
}

}  // namespace

int FixAdapterOptionRomBootCode(const DeviceRecord& port) {
  if (isVirtualPortHBA(port)) return PrintAlways(NotOnVirtualPort(port));
  uint32_t target = 0;
  if (const int status = FindBootCodeInUse(port, target)) {
    return PrintAlways(status == kCoreFlashUnreadable
                           ? ActiveRegionsUnreadable(kRegionUnreadable)
                           : RegionReadFailure(port, region::kImageStatus, status));
  }
  Buffer current;
  if (const int status = MeasureAndReadRegion(port, target, current)) {
    return PrintAlways(RegionReadFailure(port, target, status));
  }
  auto fitted = Buffer::CopyOf(current);
  if (!fitted) return PrintAlways(Failure(kNoMemory, kNoReadBufferText));

  const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
  if (!ids) return PrintAlways(NvramUnreadable(port));
  if (const int status = UpdateAllPciHeaders(*fitted, ids->vendor, port.device_id(),
                                             Cut(port.printable_model(), kFittedModelLength))) {
    return status;
  }
  if (CorePreserveKTRDefaults(port, current, *fitted) != kOk) {
    Conclude(false);
    return kUpdateFailed;
  }
  Announce("Updating Adapter FC Boot Code... ");
  const CheckedWrite write =
      WriteRegionRestoring(port, target, *fitted, current, [&](ByteView bytes) {
        uint16_t option = 0;
        return AppUpdateOptionRomEx3(port, bytes, target, option);
      });
  if (!Conclude(write.stored())) {
    if (*InForceAfter(write) != '\0') vumoPrint("%s", InForceAfter(write));
    return kUpdateFailed;
  }
  return write.status == zdm::kOk ? kOk : kRebootRequired;
}

int FixAllAdaptersOptionRomBootCode() {
  if (GetMyDeviceList().empty()) return PrintAlways(Failure(kAdapterNotFound, kNoAdaptersText));
  // A port that could not be read is named and not written, and fails the repair.
  const PortWalk walk = {.filter = IsNotVirtualPort,
                         .once_per_adapter = true,
                         .keeps_statuses = true,
                         .card_wide = true};
  const WalkResult walked = WalkReportPorts(walk, FixAdapterOptionRomBootCode);
  ReportUnreadPorts(walked, XmlEnd::kLine);  // its lines are text under -x too
  return walked.result;
}

}  // namespace kavu
