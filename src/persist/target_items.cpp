#include "persist/target_items.h"

#include "command/hooks.h"
#include "frame/log.h"
#include "inventory/targets.h"
#include "persist/stored_data.h"
#include "report/port_walk.h"

namespace kavu {

BindingLists bindings;

namespace {

const Hook reset_lists(HookEvent::kCommandReset, [] { bindings = {}; });
const Hook drop_refused_items(HookEvent::kParseError, FreeTargetItemList);
const Hook drop_devices(HookEvent::kDeviceListRelease, FreePersistentDeviceList);

bool IsIdentical(const TargetItem& one, const TargetItem& other) {
  return IsSameTarget(one, other, true) && IsSameTarget(one, other, false);
}

TargetItem* FindIdentical(TargetItems& list, const TargetItem& target) {
  return FindFirst(list, [&](const TargetItem& item) { return IsIdentical(item, target); });
}

void TraceItems(const char* function, const TargetItems& list) {
  for (const TargetItem& item : list) {
    Trace("%s: WWNN=%s WWPN=%s PortID=%s ID=%d", function, ColonHex(item.node_name).c_str(),
          ColonHex(item.port_name).c_str(), ColonHex(item.port_id).c_str(), item.id);
  }
}

// Hands each stored binding that applies to the port to `take`.
template <typename Take>
int ForEachStoredBinding(const DeviceRecord* port, bool by_port_name, Take take) {
  if (!port) return ReportAdapterNotFound();
  const auto stored = ReadStoredTargets(*port);
  if (!stored) return kPersistentReadFailed;
  for (const FoPortSummaryEntry& entry : *stored) {
    if (!by_port_name && !FindTargetInTargetListByPortID(*port, entry.port_id)) continue;
    take(TargetItem{entry.node_name, entry.port_name, entry.port_id, entry.target_id});
  }
  return stored->empty() ? kNoBinding : kOk;
}

}  // namespace

TargetItem ItemOf(const TargetRecord& target) {
  return {target.wwnn(), target.wwpn(), target.port_id(), target.target_id()};
}

bool IsSameTarget(const TargetItem& one, const TargetItem& other, bool by_port_name) {
  return by_port_name ? HasNames(one, other.node_name, other.port_name)
                      : one.port_id == other.port_id;
}

bool AreUnrelated(const TargetItem& one, const TargetItem& other) {
  return one.node_name != other.node_name && one.port_name != other.port_name &&
         one.port_id != other.port_id;
}

TargetItem* FindSameTarget(TargetItems& list, const TargetItem& target, bool by_port_name) {
  return FindFirst(
      list, [&](const TargetItem& item) { return IsSameTarget(item, target, by_port_name); });
}

TargetItem* FindIdHolder(TargetItems& list, uint16_t id) {
  return FindFirst(list, [&](const TargetItem& item) { return item.id == id; });
}

int GetTargetItemBindingListfromHBA(const DeviceRecord* port, bool by_port_name) {
  return ForEachStoredBinding(port, by_port_name, [&](TargetItem item) {
    // The fabric may have given the target another address since it was bound.
    const TargetRecord* target =
        FindTargetByWWNNAndWWPNInTargetList(*port, item.node_name, item.port_name);
    if (by_port_name && target) item.port_id = target->port_id();
    AddConfiguredTargetItemToList(item);
  });
}

int LoadBindings(const DeviceRecord& port, bool by_port_name) {
  FreeTargetItemList();
  return GetTargetItemBindingListfromHBA(&port, by_port_name);
}

TargetItem* SearchTargetInTargetItemList(const TargetItem& target, bool by_port_name) {
  return FindSameTarget(bindings.g_headtargetitemlist, target, by_port_name);
}

int FindLocationInTargetItemList(const TargetItem& target, bool by_port_name) {
  const TargetItem* item = SearchTargetInTargetItemList(target, by_port_name);
  return item ? static_cast<int>(item - bindings.g_headtargetitemlist.data()) : -1;
}

uint16_t GetTotalTargetInTargetItemList() {
  return static_cast<uint16_t>(bindings.g_headtargetitemlist.size());
}

void AddConfiguredTargetItemToList(const TargetItem& item) {
  bindings.g_headtargetitemlist.push_back(item);
}

int DeleteEntryInTargetItemList(const TargetItem& target) {
  TargetItems& list = bindings.g_headtargetitemlist;
  const TargetItem* item = FindIdentical(list, target);
  if (!item) return kUnbindFailed;
  list.erase(list.begin() + (item - list.data()));
  return kOk;
}

bool isUniqueID(const TargetItem& item) {
  const TargetItem* holder = FindIdHolder(bindings.g_headtargetitemlist, item.id);
  return !holder || holder->node_name == item.node_name || holder->port_name == item.port_name;
}

int checkForInvalidAndDuplicateID() {
  const TargetItems& list = bindings.g_headtargetitemlist;
  for (auto item = list.begin(); item != list.end(); ++item) {
    for (auto other = item; other != list.end(); ++other) {
      if (other->id > kMaxBindableId) return kInvalidTargetId;
      if (other != item && other->id == item->id) return kDuplicateTargetId;
    }
  }
  return kOk;
}

void PrintTargetItemList() { TraceItems(__func__, bindings.g_headtargetitemlist); }

void FreeTargetItemList() {
  TraceItems(__func__, bindings.g_headtargetitemlist);
  bindings.g_headtargetitemlist.clear();
}

int AddTargetItemToList(const TargetItem& item, bool keep) {
  for (TargetItem& listed : bindings.g_cmdtargetitemlist) {
    if (IsIdentical(listed, item)) {
      if (!keep) listed.id = item.id;
      return kOk;
    }
    if (listed.id == item.id) return kDuplicateTargetId;
  }
  bindings.g_cmdtargetitemlist.push_back(item);
  return kOk;
}

int GetPersistentDeviceList() {
  FreePersistentDeviceList();
  // The store's reader asks the first port's driver for its module: no port after a refused start.
  if (const std::optional<int> refused = RefusedStart()) return *refused;
  FoTargetNames names{};
  if (const int status = IZDFoGetPersistentTargetEntryList(names)) return status;
  TargetItems& list = bindings.g_GetDevicePersisListWWNList;
  for (const Wwn& name : names) {
    if (name != Wwn{})
      list.push_back({.node_name = name, .id = static_cast<uint16_t>(list.size())});
  }
  return zdm::kOk;
}

int GetPersistentDeviceListSpecificHBA(const DeviceRecord* port, bool by_port_name) {
  return ForEachStoredBinding(port, by_port_name, [](const PersistentDevice& device) {
    if (!FindPersistentDevice(device, true)) {
      bindings.g_GetDevicePersisListWWNList.push_back(device);
    }
  });
}

PersistentDevice* SearchPersistentDeviceInPersistentDeviceList(const Wwn& node_name) {
  return FindFirst(bindings.g_GetDevicePersisListWWNList,
                   [&](const PersistentDevice& device) { return device.node_name == node_name; });
}

PersistentDevice* SearchPersistentDeviceInPersistentDeviceListByWWPN(const Wwn& port_name,
                                                                     const Wwn& node_name) {
  return FindPersistentDevice({.node_name = node_name, .port_name = port_name}, true);
}

PersistentDevice* SearchPersistentDeviceInPersistentDeviceListByPortId(const PortId& port_id) {
  return FindPersistentDevice({.port_id = port_id}, false);
}

PersistentDevice* FindPersistentDevice(const TargetItem& target, bool by_port_name) {
  return FindSameTarget(bindings.g_GetDevicePersisListWWNList, target, by_port_name);
}

PersistentDevice* SearchDeviceInPersistentDeviceList(const PersistentDevice& device) {
  return FindIdentical(bindings.g_GetDevicePersisListWWNList, device);
}

bool SearchTargetIDInPersistentDeviceList(const PersistentDevice& device) {
  const PersistentDevice* holder = FindIdHolder(bindings.g_GetDevicePersisListWWNList, device.id);
  return !holder || IsSameTarget(*holder, device, true);
}

int PersistentDeviceListCount() {
  return static_cast<int>(bindings.g_GetDevicePersisListWWNList.size());
}

void PrintPersistentDeviceList() {
  if (PersistentDeviceListCount() == 0) Trace("PrintPersistentDeviceList: No entry");
  TraceItems(__func__, bindings.g_GetDevicePersisListWWNList);
}

void FreePersistentDeviceList() {
  TraceItems(__func__, bindings.g_GetDevicePersisListWWNList);
  bindings.g_GetDevicePersisListWWNList.clear();
}

}  // namespace kavu
