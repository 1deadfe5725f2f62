#include "persist/target_ids.h"

#include <algorithm>
#include <utility>

#include "frame/log.h"
#include "frame/status.h"
#include "inventory/probe/target_probe.h"
#include "inventory/targets.h"
#include "persist/stored_data.h"

namespace kavu {
namespace {

std::vector<uint32_t> g_UsedTargetIDList;

// New targets take ids in the order in which the driver lists them. Discovery keeps that order
// only when it could read every target, so each is read again here; one that cannot be read ends
// the binding as a request that the driver refused, whose status is traced. The port's other
// targets follow in the order of its list.
int ReadTargetsInDriverOrder(const DeviceRecord& port, std::vector<TargetRecord*>& targets) {
  for (uint32_t index = 0; index < port.DevicePortProperty.target_count; ++index) {
    zdm::TargetProperty property{};
    if (const int status = ZDGetDiscTargetProperty(port.handle, 0, index, 0, &property)) {
      Trace("AddDevicesToHBABindingList: Unable to query target (%u) - (0x%x)", index, status);
      return kDeviceCallFailed;
    }
    if (IsNullTarget(property.node_name)) continue;
    TargetRecord* target =
        FindTargetByWWNNAndWWPNInTargetList(port, property.node_name, property.port_name);
    if (!target) {
      TargetRecord missed = CreateNewTarget();
      missed.DiscTargetProperty = property;
      target = AddTargetToTargetList(port, std::move(missed));
      if (!target) continue;
    }
    target->DiscTargetProperty = property;
    target->DiscoveryIndex = index;
    if (std::find(targets.begin(), targets.end(), target) == targets.end()) {
      targets.push_back(target);
    }
  }
  for (TargetRecord& target : port.targets()) {
    if (std::find(targets.begin(), targets.end(), &target) == targets.end()) {
      targets.push_back(&target);
    }
  }
  return kOk;
}

// The last id, or -1.
int AddIds(const TargetItems& list) {
  for (const TargetItem& item : list) AddIDToUsedIDList(item.id);
  return list.empty() ? -1 : list.back().id;
}

}  // namespace

bool isUniqueTargetID(uint32_t id) {
  return std::count(g_UsedTargetIDList.begin(), g_UsedTargetIDList.end(), id) == 0;
}

int AddIDToUsedIDList(uint32_t id) {
  if (!isUniqueTargetID(id)) return kDuplicateTargetId;
  g_UsedTargetIDList.push_back(id);
  return kOk;
}

uint16_t AddIDFromTargetItemList() {
  return static_cast<uint16_t>(AddIds(bindings.g_headtargetitemlist));
}

int AddIDFromFOPortSumary() { return AddIds(bindings.g_GetDevicePersisListWWNList); }

int FindNextAvailableIDFromFOPortSumary() {
  const TargetItems& devices = bindings.g_GetDevicePersisListWWNList;
  return devices.empty() ? 0 : devices.back().id + 1;
}

void PrintUsedTargetIDList() {
  int position = 0;
  for (const uint32_t id : g_UsedTargetIDList) Trace("%3d: Not available ID: %d", position++, id);
}

void FreeUsedTargetIDList() { g_UsedTargetIDList.clear(); }

uint16_t GetAvailableIDFromTargetItemList(uint16_t bound) {
  for (uint32_t id = 0; id <= bound; ++id) {
    if (isUniqueTargetID(id)) return static_cast<uint16_t>(id);
  }
  return GenRandomTargetID(bound);
}

uint16_t GenRandomTargetID(int bound) {
  for (int id = 0; id < bound; ++id) {
    if (AddIDToUsedIDList(id) == kOk || id + 1 == bound) return static_cast<uint16_t>(id);
  }
  return 0;
}

int AddNewEntryToTargetItemList(const TargetItem& item, bool by_port_name) {
  TargetItem* holder = FindIdHolder(bindings.g_headtargetitemlist, item.id);
  if (TargetItem* own = SearchTargetInTargetItemList(item, by_port_name)) {
    const uint16_t former = std::exchange(own->id, item.id);
    if (holder) holder->id = former;
    return kOk;
  }
  if (holder && AreUnrelated(*holder, item)) return kDuplicateTargetId;
  AddConfiguredTargetItemToList(item);
  return kOk;
}

int UpdateTargetEntryInTargetItemList(const TargetItem& target, uint16_t new_id,
                                      bool by_port_name) {
  TargetItems& list = bindings.g_headtargetitemlist;
  TargetItem* item =
      by_port_name ? FindIdHolder(list, target.id) : FindSameTarget(list, target, false);
  if (!item) return static_cast<int>(list.size()) - 1;
  if (by_port_name) item->id = new_id;
  return static_cast<int>(item - list.data());
}

int AddDevicesToHBABindingList(const DeviceRecord& port, bool by_port_name) {
  if (port.targets().empty()) return kTargetNotFound;
  std::vector<TargetRecord*> targets;
  if (const int status = ReadTargetsInDriverOrder(port, targets)) return status;
  AddIDFromTargetItemList();
  for (TargetRecord* target : targets) {
    TargetItem item = ItemOf(*target);
    if (SearchTargetInTargetItemList(item, by_port_name)) continue;
    item.id = GetAvailableIDFromTargetItemList(kMaxBindableId);
    if (const int result = AddNewEntryToTargetItemList(item, by_port_name)) return result;
    AddIDToUsedIDList(item.id);
  }
  return kOk;
}

int GetTargetIdFromFOPortSummaryPerAdapter(const DeviceRecord* port, const TargetRecord* target,
                                           uint16_t& id) {
  if (!port) return kAdapterNotFound;
  if (!target) return kTargetNotFound;
  id = target->target_id();
  const auto stored = ReadStoredTargets(*port);
  if (!stored) return kPersistentReadFailed;
  if (const auto* entry = FindEntry(*stored, target->wwnn(), target->wwpn())) id = entry->target_id;
  return kOk;
}

}  // namespace kavu
