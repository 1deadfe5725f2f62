#include "nvram/boot/boot_check.h"

#include "adapter/iscsi_boot.h"
#include "command/state.h"
#include "frame/status.h"
#include "inventory/chip_set.h"
#include "inventory/device_list.h"
#include "inventory/targets.h"
#include "nvram/boot/settings.h"
#include "report/port_walk.h"

namespace kavu {
namespace {

// The primary device and the first three alternates.
constexpr size_t kExaminedSlots = 4;
// Converged chips whose other functions may boot, which cannot be seen from here.
constexpr ChipSet kAssumedToBoot = {kChip8001, kChip8031, kChipPavon};

bool NamesBootDevice(const HBAParamsRecord& record) {
  return AnyOf(Filled(record.BootSlots, kExaminedSlots),
               [](const BootSlot& slot) { return slot.port_name != Wwn{}; });
}

// Whether the boot code takes whatever device it finds. A switch that the port lacks reads as off.
bool SearchesForBootDevice(const HBAParamsRecord& record) {
  return record.EnableSelectiveLogin || record.EnableSelectableBoot ||
         record.EnableFabricAssignBootLun;
}

bool HasAttachedFcpTarget(const DeviceRecord& port) {
  return GetDiscTargetCount(port) != 0 && AnyOf(port.targets(), [&](TargetRecord& target) {
           RefreshTargetProperty(port, target);
           return target.online() && !target.has_nvme_info();
         });
}

bool BootsOverIscsi(const DeviceRecord& port) {
  uint8_t mode = 0;
  GetiSCSIBootConfigInfo(port, mode);
  return mode != 0 && mode != UINT8_MAX;
}

}  // namespace

bool GetFCBootConfigInfo(DeviceRecord& port) {
  // After a failed read the copy from discovery still tells the devices, but not the switches.
  HBAParamsRecord record;
  const bool read = GetBootDeviceInfo(port, record, NvramSet::kSaved) == kOk;
  if (read && record.DisableBIOS) return false;
  return NamesBootDevice(record) ||
         (read && SearchesForBootDevice(record) && HasAttachedFcpTarget(port));
}

bool IsConfigureToBootFromSAN(DeviceRecord& port) {
  if (GetForceUpdateOption()) return false;
  if (kAssumedToBoot.Has(port)) return true;
  const auto boots = [&](DeviceRecord& one) {
    return GetFCBootConfigInfo(one) || (port.chip_type() == kChip8021 && BootsOverIscsi(one));
  };
  return boots(port) || AnyOf(SelectCardPorts(port, IsNotVirtualPort), [&](DeviceRecord* other) {
           return GetPortIndex(*other) != GetPortIndex(port) && boots(*other);
         });
}

}  // namespace kavu
