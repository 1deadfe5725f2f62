#include "vport/qos/port_queries.h"

#include <algorithm>

#include "frame/log.h"
#include "inventory/device_list.h"
#include "vport/npiv/selection.h"
#include "vport/qos/settings.h"

namespace kavu {
namespace {

int TypeOfFirst(const DeviceRecord& port) {
  const auto vports = VportEntriesOf(port);
  return vports.empty() ? kQoSByPriority : vports.front()->QoSType;
}

}  // namespace

bool IsQoSTypeChanged(const DeviceRecord& port, int type, int* last_seen) {
  for (const AdapterEntry* vport : VportEntriesOf(port)) {
    if (last_seen) *last_seen = vport->QoSType;
    if (vport->QoSType != type) return true;
  }
  return false;
}

bool DetectQoSTypeInconsistenciesPerHBA(const DeviceRecord& port) {
  return IsQoSTypeChanged(port, TypeOfFirst(port));
}

int GetCurrentAdapterQoSType(const DeviceRecord& port) {
  if (DetectQoSTypeInconsistenciesPerHBA(port)) {
    Trace("GetCurrentAdapterQoSType: Detected QoS type inconsistency!");
  }
  return TypeOfFirst(port);
}

int DetectAndAdjustQoSInconsistenciesPerHBA(const DeviceRecord& port) {
  if (!DetectQoSTypeInconsistenciesPerHBA(port)) return 0;
  return UpdateQoSForVPortsPerHBA(port, kQoSByBandwidth);
}

int DetectAndReAdjustQoSSettings() {
  int result = 0;
  // Not a walk: discovery's own pass over its list, which no command runs.
  for (const DeviceRecord& port : GetDeviceList()) {
    if (IsFibreChannelPort(port) && IsQoSSupportedDevice(port.device_id())) {
      result = DetectAndAdjustQoSInconsistenciesPerHBA(port);
    }
  }
  return result;
}

int GetRemainingPercentageBW(const DeviceRecord& port) {
  int remaining = kMaxBandwidthPercentage;
  for (const AdapterEntry* vport : VportEntriesOf(port)) {
    if (vport->QoSType == kQoSByBandwidth && vport->QoSSettingLock && vport->QoSSettingEnable) {
      remaining -= vport->QoSVal;
    }
  }
  return std::max(remaining, 0);
}

AdapterEntry* ModifyAdapterEntryQoSAdapterEntryQoS(const DeviceRecord& port, int type, int value) {
  AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(port);
  if (!entry) return nullptr;
  entry->QoSType = static_cast<uint16_t>(type);
  entry->QoSVal = static_cast<uint16_t>(value);
  return entry;
}

}  // namespace kavu
