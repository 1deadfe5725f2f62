#include "persist/binding_merge.h"

#include <utility>

#include "inventory/targets.h"
#include "persist/binding.h"
#include "persist/stored_data.h"

namespace kavu {

bool FindAndUpdateTargetInTargetItemList(const TargetItem& target) {
  const TargetItem* holder = FindIdHolder(bindings.g_headtargetitemlist, target.id);
  return holder && AreUnrelated(*holder, target);
}

bool FindTargetInTargetItemList(const TargetItem& target, bool by_port_name) {
  if (GetTotalTargetInTargetItemList() == 0) return false;
  PersistentDevice* own = FindPersistentDevice(target, by_port_name);
  if (!own || (by_port_name && own->id == target.id)) return false;
  PersistentDevice* holder = FindIdHolder(bindings.g_GetDevicePersisListWWNList, target.id);
  const uint16_t former = std::exchange(own->id, target.id);
  if (holder) {
    holder->id = former;
    AddTargetItemToList(*holder);
  }
  return true;
}

bool SearchTargetItemList(const TargetItem& target, bool by_port_name) {
  bool last_changed = false;
  for (const TargetItem& item : bindings.g_headtargetitemlist) {
    const bool same = IsSameTarget(item, target, by_port_name);
    if (same && item.id == target.id) return true;
    last_changed = same && !by_port_name && FindTargetInTargetItemList(item, by_port_name);
  }
  return last_changed;
}

int updateTargetPersistentBindingList(const DeviceRecord* port) {
  if (!port) return kAdapterNotFound;
  bool by_port_name = true;
  int result = ReadBindType(*port, by_port_name);
  if (result != kOk) return result;
  for (const PersistentDevice& device : bindings.g_GetDevicePersisListWWNList) {
    // A copy, since the search may change the device's id.
    const bool listed = SearchTargetItemList(TargetItem(device), by_port_name);
    if (by_port_name && listed) continue;
    result = AddTargetItemToList(device, by_port_name || listed);
    if (result != kOk) break;
  }
  return result;
}

int updateTargetPersistentList(const DeviceRecord* port) {
  if (!port) return kAdapterNotFound;
  bool by_port_name = true;
  if (const int result = ReadBindType(*port, by_port_name)) return result;
  const auto stored = ReadStoredTargets(*port);
  if (!stored) return kPersistentReadFailed;
  for (const FoPortSummaryEntry& entry : *stored) {
    const TargetItem item{entry.node_name, entry.port_name, entry.port_id, entry.target_id};
    if (SearchTargetItemList(item, by_port_name)) continue;
    if (const int result = AddTargetItemToList(item, true)) return result;
  }
  return kOk;
}

int saveTargetDataOld(const DeviceRecord* port) {
  if (!port) return ReportAdapterNotFound();
  PrintPersistentDeviceList();
  PrintTargetItemList();
  const int merged = updateTargetPersistentBindingList(port);
  if (merged == kDuplicateTargetId || merged == kPersistentReadFailed) {
    return Report(BindingsRefused(*port, merged));
  }
  FreePersistentDeviceList();
  const int result = saveTargetPersistentData(*port);
  return Report(result == kOk ? BindingsSaved(*port) : BindingsNotSaved(*port, result));
}

}  // namespace kavu
