// The lists themselves: building, finding, types and states. The shares are in shares.cpp.
#include "vport/qos/bandwidth_lists.h"

#include "frame/log.h"
#include "inventory/qos.h"
#include "inventory/record_list.h"
#include "inventory/virtual_ports.h"
#include "vport/qos/node_dialogue.h"
#include "vport/qos/settings.h"
#include "vport/vport_status.h"

namespace kavu {

std::deque<QoSvPortList> masterList;
bool QoSListInitialized = false;

namespace {

constexpr int kNotFound = -1;

template <typename Records, typename Predicate>
int IndexOf(const Records& records, Predicate matches) {
  for (size_t index = 0; index < records.size(); ++index) {
    if (matches(records[index])) return static_cast<int>(index);
  }
  return kNotFound;
}

template <typename Predicate>
int FindList(const char* caller, Predicate matches) {
  if (masterList.empty()) Trace("%s: QoS list is empty", caller);
  return IndexOf(masterList, matches);
}

QoSvPortList* ListAt(int index) { return index == kNotFound ? nullptr : &masterList[index]; }

int NodeIndex(const QoSvPortList& list, const Wwn& wwpn) {
  return IndexOf(list.nodes, [&](const QoSvPortEntry& node) { return node.wwpn == wwpn; });
}

bool IsBandwidthType(int type) {
  return type == kBandwidthAsPercentage || type == kBandwidthAsSpeed;
}

bool HasQoS(const QoSvPortEntry& node) { return node.vPortId < kMaxVportsWithQoS; }

bool AreListed(const QoSvPortEntry& node, const QoSvPortList& list) {
  return IsVirtualPortValid(&node) && IsVirtualListValid(&list);
}

int SetLock(QoSvPortEntry& node, QoSvPortList& list, bool locked) {
  if (!AreListed(node, list)) return kNotInQoSList;
  node.QoSSettingLock = locked;
  return CalculateRemainingPercentageBW(list);
}

int SetLockAndEnable(QoSvPortEntry& node, QoSvPortList& list, bool locked) {
  if (!HasQoS(node)) return kQoSNotSet;
  node.QoSSettingLock = locked;
  node.QoSSettingEnable = true;
  return CalculateRemainingPercentageBW(list);
}

void CommitNode(const QoSvPortEntry& node) {
  AdapterEntry* entry = FindAdapterInAdapterListByWWN(node.wwpn);
  if (!entry) return;
  entry->QoSSettingEnable = node.QoSSettingEnable;
  entry->QoSSettingLock = node.QoSSettingLock;
  entry->QoSType = node.QoSType;
  entry->QoSBandwidthType = node.bandwidth_type;
  if (!IsQoSType(node.QoSType)) {
    Trace("CommitChangesToAdapterList: Unknown QoS type %d", node.QoSType);
    return;
  }
  const bool usable = node.QoSType == kQoSByBandwidth || IsPriorityLevel(node.QoSVal);
  entry->QoSVal = usable ? static_cast<uint16_t>(node.QoSVal) : kPriorityLow;
}

}  // namespace

void FreeQoSList() {
  masterList.clear();
  QoSListInitialized = false;
}

void PrintQoSList() {
  for (const QoSvPortList& list : masterList) {
    Trace("PrintQoSList: Port %s", ColonHex(list.physical_wwpn).c_str());
    for (const QoSvPortEntry& node : list.nodes) {
      Trace("PrintQoSList: vPort %s%s", ColonHex(node.wwpn).c_str(),
            GetVirtualPortStr(node).c_str());
    }
  }
}

QoSvPortEntry QoSNodeOf(const AdapterEntry& entry) {
  return {.vPortId = entry.VPortId,
          .wwpn = WwpnOf(entry),
          .physical_port = entry.PhysicalPort,
          .QoSType = entry.QoSType,
          .bandwidth_type = entry.QoSBandwidthType,
          .QoSVal = entry.QoSVal,
          .QoSSettingLock = entry.QoSSettingLock != 0,
          .QoSSettingEnable = entry.QoSSettingEnable != 0,
          .PortSpeed = entry.PortSpeed,
          .instance = entry.Instance};
}

int CreateVirtualPortList(QoSvPortList& list, const QoSvPortEntry& physical_node,
                          const AdapterEntry& physical) {
  list = {.QoSType = physical_node.QoSType,
          .bandwidth_type = physical_node.bandwidth_type,
          .default_value = DefaultQoSValue(physical_node.QoSType),
          .physical_port = physical_node.physical_port,
          .physical_wwpn = physical_node.wwpn};
  int result = 0;
  for (size_t id = 0; id < KAVU_VPORT_SLOTS; ++id) {
    const Wwn wwpn = VirtualPortNameAt(physical, id);
    if (!IsWwpnValid(wwpn)) continue;
    list.virtualWwpn[id] = wwpn;
    const AdapterEntry* vport = FindAdapterInAdapterListByWWN(wwpn);
    if (!vport || !IsQoSSupportedDevice(vport->DeviceId)) continue;
    result = AddVirtualPortToVirtualList(list, QoSNodeOf(*vport));
    if (result != 0) {
      Trace("CreateVirtualPortList: Failed to add vPort %s to Master List (error=%d)",
            ColonHex(wwpn).c_str(), result);
    }
  }
  return result;
}

int AddVirtualPortToVirtualList(QoSvPortList& list, const QoSvPortEntry& node) {
  if (list.nodes.size() >= KAVU_VPORT_SLOTS) return kQoSListFull;
  list.nodes.push_back(node);
  return list.QoSType == kQoSByBandwidth ? InitializePortListValues(list) : 0;
}

int CommitChangesToAdapterList() {
  if (masterList.empty()) Trace("CommitChangesToAdapterList: Master List is empty");
  for (const QoSvPortList& list : masterList) {
    if (AdapterEntry* physical = FindAdapterInAdapterListByWWN(list.physical_wwpn)) {
      physical->QoSType = list.QoSType;
      physical->QoSVal = DefaultQoSValue(list.QoSType);
    }
    for (const QoSvPortEntry& node : list.nodes) CommitNode(node);
  }
  return 0;
}

int GetVirtualPortListIndex(const Wwn& wwpn) {
  return FindList(__func__, [&](const auto& list) { return NodeIndex(list, wwpn) != kNotFound; });
}

QoSvPortList* GetVirtualPortList(const Wwn& wwpn) { return ListAt(GetVirtualPortListIndex(wwpn)); }

int GetVirtualPortIndex(const Wwn& wwpn) {
  const QoSvPortList* list = GetVirtualPortList(wwpn);
  return list ? NodeIndex(*list, wwpn) : kNotFound;
}

QoSvPortEntry* GetVirtualPort(const Wwn& wwpn) {
  QoSvPortList* list = GetVirtualPortList(wwpn);
  return list ? &list->nodes[NodeIndex(*list, wwpn)] : nullptr;
}

QoSvPortList* GetPhysicalPortList(const Wwn& physical_wwpn) {
  return ListAt(
      FindList(__func__, [&](const auto& list) { return list.physical_wwpn == physical_wwpn; }));
}

int FindTargetVirtualList(const QoSvPortEntry& node) {
  return FindList(__func__, [&](const QoSvPortList& list) {
    return node.vPortId < KAVU_VPORT_SLOTS && list.virtualWwpn[node.vPortId] == node.wwpn;
  });
}

bool IsVirtualListValid(const QoSvPortList* list) {
  return AnyOf(masterList, [&](const QoSvPortList& listed) { return &listed == list; });
}

bool IsVirtualPortValid(const QoSvPortEntry* node) {
  return AnyOf(masterList, [&](const QoSvPortList& list) {
    return AnyOf(list.nodes, [&](const QoSvPortEntry& listed) { return &listed == node; });
  });
}

int SetPriority(QoSvPortEntry& node, int level) {
  if (node.QoSType != kQoSByPriority) return kInvalidQoSType;
  if (!IsPriorityLevel(level)) return kInvalidPriority;
  node.QoSVal = level;
  return 0;
}

int SetQosType(QoSvPortEntry& node, int type) {
  if (!IsQoSType(type)) return kInvalidQoSType;
  node.QoSType = static_cast<uint16_t>(type);
  return 0;
}

int SetBwType(QoSvPortEntry& node, int bandwidth_type) {
  if (!IsBandwidthType(bandwidth_type)) return kInvalidQoSType;
  node.bandwidth_type = static_cast<uint16_t>(bandwidth_type);
  return 0;
}

int SetMaxPercentageBW(QoSvPortList& list, int percent) {
  if (percent > kMaxBandwidthPercentage) return kPercentageTooHigh;
  list.MaxPercentageBW = percent;
  return 0;
}

int SetListQoSType(QoSvPortList& list, int type) {
  if (!IsQoSType(type)) return kInvalidQoSType;
  if (!IsVirtualListValid(&list)) return kNotInQoSList;
  if (list.QoSType != type) {
    list.QoSType = static_cast<uint16_t>(type);
    list.default_value = DefaultQoSValue(type);
    if (type == kQoSByBandwidth) InitializePortListValues(list);
  }
  for (QoSvPortEntry& node : list.nodes) SetQosType(node, type);
  return 0;
}

int SetListBwType(QoSvPortList& list, int bandwidth_type) {
  if (!IsBandwidthType(bandwidth_type)) return kInvalidQoSType;
  if (!IsVirtualListValid(&list)) return kNotInQoSList;
  list.bandwidth_type = static_cast<uint16_t>(bandwidth_type);
  for (QoSvPortEntry& node : list.nodes) SetBwType(node, bandwidth_type);
  return 0;
}

int SetAdapterListQoSType(const Wwn& physical_wwpn, int type) {
  QoSvPortList* list = GetPhysicalPortList(physical_wwpn);
  return list ? SetListQoSType(*list, type) : 0;
}

int SetAdapterListQoSBwType(const Wwn& physical_wwpn, int bandwidth_type) {
  QoSvPortList* list = GetPhysicalPortList(physical_wwpn);
  return list ? SetListBwType(*list, bandwidth_type) : 0;
}

int LockVirtualPort(QoSvPortEntry& node, QoSvPortList& list) { return SetLock(node, list, true); }

int UnlockVirtualPort(QoSvPortEntry& node, QoSvPortList& list) {
  return SetLock(node, list, false);
}

int LockAndEnableVirtualPort(QoSvPortEntry& node, QoSvPortList& list) {
  return SetLockAndEnable(node, list, true);
}

int UnlockAndEnableVirtualPort(QoSvPortEntry& node, QoSvPortList& list) {
  return SetLockAndEnable(node, list, false);
}

int EnableVirtualPort(QoSvPortEntry& node, QoSvPortList& list) {
  if (!AreListed(node, list)) return kNotInQoSList;
  if (!HasQoS(node)) return kQoSDisabled;
  if (node.QoSSettingEnable) return 0;
  if (!IsQoSType(node.QoSType)) return kInvalidQoSType;
  node.QoSSettingEnable = true;
  if (node.QoSType == kQoSByPriority || CalculateRemainingPercentageBW(list) != 0) {
    node.QoSVal = DefaultQoSValue(node.QoSType);
  }
  return 0;
}

int DisableVirtualPort(QoSvPortEntry& node, QoSvPortList& list) {
  if (!AreListed(node, list)) return kNotInQoSList;
  node.QoSSettingEnable = false;
  return 0;
}

bool IsVirtualPortLocked(const QoSvPortEntry& node) { return !HasQoS(node) || node.QoSSettingLock; }

bool IsVirtualPortEnabled(const QoSvPortEntry& node) {
  return HasQoS(node) && node.QoSSettingEnable;
}

}  // namespace kavu
