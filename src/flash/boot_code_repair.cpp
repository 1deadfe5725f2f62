#include "flash/boot_code_repair.h"

#include <optional>
#include <string>
#include <vector>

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
#include "inventory/board_type.h"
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
  boot_code = FcBootCodeRegion(port);
  if (port.chip_type() < kChipFenno) return kOk;

  // Only a layout without the record says so: a read of it that failed is that failure.
  uint32_t size = 0;
  const int measured = GetOptionROMRegionSize(port, region::kImageStatus, size);
  if (measured == kLayoutEmpty) return kOk;
  if (measured != kOk) return measured;
  Buffer record;
  if (const int read = GetOptionROMRegionData(port, region::kImageStatus, record)) return read;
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

// Like the other manufacturing operations, the repair prints its lines under -x too.
bool ConcludeAlways(bool succeeded) {
  vumoPrint("%s", succeeded ? "Success" : "Failed");
  return succeeded;
}

// How the refit of a port ended: its result, and what holds when its write went out and failed.
struct RefitEnd {
  int result;
  std::optional<Held> failed_write = std::nullopt;
};

RefitEnd RefitBootCode(const DeviceRecord& port) {
  if (isVirtualPortHBA(port)) return {PrintAlways(NotOnVirtualPort(port))};
  uint32_t target = 0;
  if (const int status = FindBootCodeInUse(port, target)) {
    return {PrintAlways(status == kCoreFlashUnreadable
                            ? ActiveRegionsUnreadable(kRegionUnreadable)
                            : RegionReadFailure(port, region::kImageStatus, status))};
  }
  Buffer current;
  if (const int status = MeasureAndReadRegion(port, target, current)) {
    return {PrintAlways(RegionReadFailure(port, target, status))};
  }
  auto fitted = Buffer::CopyOf(current);
  if (!fitted) return {PrintAlways(Failure(kNoMemory, kNoReadBufferText))};

  const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
  if (!ids) return {PrintAlways(NvramUnreadable(port))};
  if (const int status = UpdateAllPciHeaders(*fitted, ids->vendor, port.device_id(),
                                             Cut(port.printable_model(), kFittedModelLength))) {
    return {PrintAlways(Failure(status,
                                "Unable to fit the boot code of flash region 0x%x to HBA %u (%s): "
                                "nothing was written.",
                                target, port.instance, DisplayModel(port).c_str()))};
  }
  if (CorePreserveKTRDefaults(port, current, *fitted) != kOk) {
    ConcludeAlways(false);
    return {kUpdateFailed};
  }
  vumoDiagnosticsPrint("Updating Adapter FC Boot Code... ");
  const CheckedWrite write =
      WriteRegionRestoring(port, target, *fitted, current, [&](ByteView bytes) {
        uint16_t option = 0;
        return AppUpdateOptionRomEx3(port, bytes, target, option);
      });
  if (!ConcludeAlways(write.stored())) {
    if (*InForceAfter(write) != '\0') vumoPrint("%s", InForceAfter(write));
    return {kUpdateFailed, write.held()};
  }
  return {write.status == zdm::kOk ? kOk : kRebootRequired};
}

// The line that closes a run over all adapters for one whose refit failed: its own lines may not
// name it, and later adapters' lines follow them.
Outcome RefitFailed(const DeviceRecord& port, const RefitEnd& end) {
  return WithInForce(Failure(end.result, "Unable to fit the boot code of HBA %u (%s)!",
                             port.instance, DisplayModel(port).c_str()),
                     HeldText(end.failed_write.value_or(Held::kUnsaid)));
}

}  // namespace

int FixAdapterOptionRomBootCode(const DeviceRecord& port) { return RefitBootCode(port).result; }

int FixAllAdaptersOptionRomBootCode() {
  if (GetMyDeviceList().empty()) return PrintAlways(Failure(kAdapterNotFound, kNoAdaptersText));
  // A port that could not be read is named and not written, and fails the repair.
  const PortWalk walk = {.filter = IsNotVirtualPort,
                         .once_per_adapter = true,
                         .keeps_statuses = true,
                         .card_wide = true};
  std::vector<Outcome> failures;
  const WalkResult walked = WalkReportPorts(walk, [&](const DeviceRecord& port) {
    const RefitEnd end = RefitBootCode(port);
    if (end.result != kOk && end.result != kRebootRequired) {
      failures.push_back(RefitFailed(port, end));
    }
    return end.result;
  });
  ReportUnreadPorts(walked, XmlEnd::kLine);  // its lines are text under -x too
  // The adapters' own lines do not name them: the end says which failed. A
  // later adapter's 201 is no end after a failure.
  for (const Outcome& failure : failures) PrintAlways(failure);
  if (!failures.empty()) return failures.back().result;
  if (walked.unread) return *walked.unread;
  return walked.result;
}

}  // namespace kavu
