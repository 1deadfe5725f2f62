#include "vport/qos/validation.h"

#include <algorithm>
#include <cmath>

#include "frame/log.h"
#include "inventory/device_list.h"
#include "inventory/port_status.h"
#include "inventory/qos.h"
#include "vport/npiv/selection.h"
#include "vport/qos/bandwidth_lists.h"
#include "vport/vport_status.h"

namespace kavu {
namespace {

uint32_t SpeedOf(const DeviceRecord& port) {
  return ConvertPortSpeedToDecimal(port.DevicePortProperty.speed);
}

// A thousand times what the port can do; it is the percentage that sets the real limit.
float SpeedBound(uint32_t port_speed) {
  constexpr float kBaudPerBit = 1.0625F;
  constexpr std::pair<uint32_t, float> kBounds[] = {
      {10, 10772.48F}, {16, 14366.72F}, {20, 21544.96F}};
  for (const auto& [speed, bound] : kBounds) {
    if (speed == port_speed) return bound;
  }
  return static_cast<float>(port_speed) * kBaudPerBit * kBinaryMbpsPerGbps;
}

// False when the speed is out of range.
bool TurnSpeedIntoPercentage(const DeviceRecord& physical, const AdapterEntry& vport,
                             QoSvPortRequest& request) {
  const float gbps =
      request.unit == SpeedUnit::kMbps ? request.value / kBinaryMbpsPerGbps : request.value;
  if (!std::isfinite(gbps) || gbps < 0 || gbps > SpeedBound(SpeedOf(physical))) return false;
  const bool unchanged = vport.QoSType == kQoSByBandwidth &&
                         gbps == PercentageToSpeed(vport.QoSVal, SpeedOf(physical));
  const int percent = unchanged ? vport.QoSVal : SpeedToPercentage(vport.PortSpeed, gbps);
  if (percent > kMaxBandwidthPercentage) return false;
  request.value = static_cast<float>(percent);
  return true;
}

int SetListedPriority(QoSvPortEntry& node, QoSvPortList& list, int level) {
  const bool set = IsPriorityLevel(level) && SetListQoSType(list, kQoSByPriority) == 0 &&
                   SetPriority(node, level) == 0;
  return set ? 0 : kInvalidPriority;
}

int SetListedShare(QoSvPortEntry& node, QoSvPortList& list, int percent, bool& taken) {
  if (const int result = SetListQoSType(list, kQoSByBandwidth)) return result;
  if (const int result = SetListBwType(list, kBandwidthAsPercentage)) return result;
  return SetPercentBwFor(node, list, percent, taken);
}

// Only a percentage is judged by the new value; otherwise it is the port's present one.
bool ExceedsWholePort(const AdapterEntry& vport, int value) {
  const bool as_percentage = vport.QoSBandwidthType == kBandwidthAsPercentage;
  const int judged = as_percentage ? value : vport.QoSVal;
  if (judged <= kMaxBandwidthPercentage) return false;
  if (vport.QoSBandwidthType == kBandwidthAsSpeed) {
    Trace("AutoAdjustAndUpdateQoS: Speed value (%01.02f) exceeds maximum speed allowed!",
          PercentageToSpeed(judged, vport.PortSpeed));
  } else {
    Trace("AutoAdjustAndUpdateQoS: %s value (%d%%) exceeds maximum percentage allowed!",
          as_percentage ? "Percentage" : "Current percentage", judged);
  }
  return true;
}

// Gives the node the type, and says what was wrong with it. `total` runs over the node's list.
int AdjustNode(QoSvPortEntry& node, int type, int& total) {
  if (node.QoSType != type || !IsQoSType(type)) {
    node.QoSType = type == kQoSByBandwidth ? kQoSByBandwidth : kQoSByPriority;
    return kInvalidQoSType;
  }
  if (type == kQoSByPriority) return IsPriorityLevel(node.QoSVal) ? 0 : kInvalidPriority;
  if (total + node.QoSVal > kMaxBandwidthPercentage) return kPercentageTooHigh;
  total += node.QoSVal;
  return 0;
}

}  // namespace

int SpeedToPercentage(uint32_t port_speed, float gbps) {
  const float percent = gbps / GetQoSMaxLineRate(port_speed) * kMaxBandwidthPercentage;
  return static_cast<int>(std::fmax(std::fmin(percent, INT16_MAX), INT16_MIN));
}

int ValidateQoSTypeAndValue(const Wwn& wwpn, int type, int value, bool& taken) {
  if (type == kQoSNotGiven) return 0;
  if (!QoSListInitialized) InitializeQoSList();
  QoSvPortList* list = GetVirtualPortList(wwpn);
  if (!list) {
    Trace("ValidateQoSTypeAndValue: Detected an invalid vPort or vPort List");
    return kNotInQoSList;
  }
  if (!IsQoSType(type)) return kInvalidQoSType;
  QoSvPortEntry& node = *GetVirtualPort(wwpn);
  const int result = type == kQoSByPriority ? SetListedPriority(node, *list, value)
                                            : SetListedShare(node, *list, value, taken);
  return result != 0 ? result : CommitChangesToAdapterList();
}

int GetMaxQoSBandWidthValue(const Wwn& wwpn, int type) {
  QoSvPortList* list = type == kQoSNotGiven ? nullptr : GetVirtualPortList(wwpn);
  if (!list) return 0;
  list->MaxPercentageBW = kMaxBandwidthPercentage;
  if (type != kQoSByBandwidth) return 0;
  if (CalculateRemainingPercentageBW(*list) == 0) return list->MaxRemainingPercentageBW;
  return list->MaxPercentageBW - GetLockedPercentBw(*list);
}

int ValidateQoSvPortUpdateOptions(const DeviceRecord& physical, QoSvPortRequest& request,
                                  bool& type_changed) {
  const DeviceRecord* vport = FindDeviceInDeviceListByDeviceWWPN(request.wwpn);
  if (!vport) return kNoMatchingVport;
  if (!isVirtualPortHBA(*vport)) return kInvalidVportName;
  const AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(*vport);
  if (!entry) return kNoMatchingVport;
  if (!AnyOf(VportEntriesOf(physical), [&](const AdapterEntry* own) { return own == entry; })) {
    return kVportOfOtherPort;
  }
  if (entry->VPortId > GetDeviceMaxVportsSupportQOS(physical)) {
    Trace("ValidateQoSvPortUpdateOptions: QoS settings is not supported with virtual port id %d",
          entry->VPortId);
    return kQoSDisabled;
  }
  if (request.type == kQoSNotGiven) return 0;
  if (request.type != entry->QoSType) type_changed = true;

  if (request.type == kQoSByBandwidth) {
    const bool is_speed = request.bandwidth_type == kBandwidthAsSpeed && request.value != 0;
    if (is_speed && !TurnSpeedIntoPercentage(physical, *entry, request)) return kSpeedOutOfRange;
    request.bandwidth_type = kBandwidthAsPercentage;
  }
  if (GetQoSLockState(*entry) && request.lock != 0) {
    if (!IsQoSType(request.type)) return 0;
    request.type = request.bandwidth_type = kQoSNotGiven;
    request.value = 0;
    return kVportLocked;
  }
  return ValidateQoSTypeAndValue(request.wwpn, request.type, static_cast<int>(request.value),
                                 type_changed);
}

int AutoAdjustAndUpdateQoS(const AdapterEntry& vport, int type, int value, bool& taken) {
  if (value < 0) return kNegativeQoSValue;
  if (masterList.empty()) return kVportRequestFailed;
  if (!GetVirtualPortList(WwpnOf(vport))) {
    Trace("Couldn't find matching hba index!");
    return kVportRequestFailed;
  }
  if (!IsQoSType(type)) return kVportRequestFailed;
  if (type == kQoSByBandwidth && ExceedsWholePort(vport, value)) return kPercentageTooHigh;
  return ValidateQoSTypeAndValue(WwpnOf(vport), type, value, taken);
}

int ValidateAndAdjustQoSList(const AdapterEntry& vport, int type, int value) {
  int last_misfit = 0;
  for (QoSvPortList& list : masterList) {
    int total = 0;
    for (QoSvPortEntry& node : list.nodes) {
      if (node.wwpn == WwpnOf(vport)) {
        node.QoSType = static_cast<uint16_t>(type);
        node.QoSVal = value;
      }
      const int misfit = AdjustNode(node, type, total);
      if (misfit == 0) continue;
      last_misfit = misfit;
      const DeviceRecord* port = FindDeviceInDeviceListByDeviceWWPN(node.wwpn);
      if (!port) return kNoMatchingVport;
      if (const int result = UpdatevPortQoSTypeAndValue(*port, node.QoSType, node.QoSVal)) {
        return result;
      }
    }
  }
  if (last_misfit != 0) CommitChangesToAdapterList();
  return last_misfit;
}

}  // namespace kavu
