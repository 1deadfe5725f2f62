#include "failover/store_table.h"

#include <algorithm>

#include "failover/driver_ioctl.h"

namespace kavu {
namespace {

// The paths that lead to one multipath device.
using PathList = std::vector<FoPortSummaryEntry*>;

StoredTarget* FindTarget(std::vector<StoredTarget>& targets, const Wwn& port_name) {
  for (StoredTarget& target : targets) {
    if (target.summary.port_name == port_name) return &target;
  }
  return nullptr;
}

const StoreUpdate::Entry* FindEntry(const StoreUpdate& update, const Wwn& port_name) {
  for (const StoreUpdate::Entry& entry : update.entries) {
    if (entry.summary.port_name == port_name) return &entry;
  }
  return nullptr;
}

// LUN data says nothing about the port id, the control byte and the device index.
void Apply(const StoreUpdate::Entry& entry, StoredTarget& target) {
  if (!entry.luns) {
    target.summary = entry.summary;
    return;
  }
  target.summary.target_id = entry.summary.target_id;
  target.summary.node_name = entry.summary.node_name;
  target.summary.port_name = entry.summary.port_name;
  target.luns = *entry.luns;
}

void add_to_path_list(std::vector<PathList>& devices, FoPortSummaryEntry& path) {
  const auto name = path.control & kFoControlByPortName ? &FoPortSummaryEntry::port_name
                                                        : &FoPortSummaryEntry::node_name;
  for (PathList& paths : devices) {
    if (paths.front()->*name == path.*name) return paths.push_back(&path);
  }
  devices.push_back({&path});
}

// Whether the device indexes are 0, 1, 2 ... in any order.
bool IsNumbered(const PathList& paths) {
  std::vector<bool> taken(paths.size());
  for (const FoPortSummaryEntry* path : paths) {
    if (path->device_index >= paths.size() || taken[path->device_index]) return false;
    taken[path->device_index] = true;
  }
  return true;
}

void FixDeviceIndexes(const PathList& paths) {
  // A device that is visible on several paths is not a failover device.
  const auto is_visible = [](const FoPortSummaryEntry* path) { return path->control == 0; };
  if (std::count_if(paths.begin(), paths.end(), is_visible) > 1) {
    for (FoPortSummaryEntry* path : paths) path->device_index = 0;
  } else if (!IsNumbered(paths)) {
    for (size_t index = 0; index < paths.size(); ++index) paths[index]->device_index = index;
  }
}

}  // namespace

uint8_t PresetLunFlags(StoreKind kind) {
  const bool sparse = kind == StoreKind::kOptionText && HasLibrarySwitch(zdm::kInstanceSparseMasks);
  return sparse ? kFoLunEnabled : kFoLunEnabled | kFoLunPreferred;
}

StoreAdapterSlot* FindAdapterSlot(StoreAdapterTable& table, const Wwn& port_name) {
  for (StoreAdapterSlot& adapter : table) {
    if (adapter.port_name == port_name) return &adapter;
  }
  return nullptr;
}

void CopyToLists(const StoreAdapterSlot& adapter, StoreKind kind, FoLunDataList* luns,
                 FoPortSummaryList* targets) {
  if (targets) {
    *targets = {.entry_count = static_cast<uint16_t>(adapter.entry_count)};
    for (size_t slot = 0; slot < adapter.targets.size(); ++slot) {
      targets->entries[slot] = adapter.targets[slot].summary;
    }
  }
  if (!luns) return;
  ByteWriter::OfRecord(*luns).Fill(0);
  luns->entry_count = adapter.entry_count;
  const StoredTarget unused(PresetLunFlags(kind));
  for (size_t slot = 0; slot < kFoMaxTargets; ++slot) {
    const StoredTarget& target = slot < adapter.targets.size() ? adapter.targets[slot] : unused;
    luns->entries[slot] = {.node_name = target.summary.node_name,
                           .port_name = target.summary.port_name,
                           .device_index = target.summary.device_index,
                           .target_id = target.summary.target_id,
                           .luns = target.luns};
  }
}

StoreUpdate StoreUpdate::Of(const FoPortSummaryList& list) {
  StoreUpdate update{.is_port_summary = true, .entry_count = list.entry_count};
  for (const FoPortSummaryEntry& entry : list.entries) update.entries.push_back({entry, nullptr});
  return update;
}

StoreUpdate StoreUpdate::Of(const FoLunDataList& list) {
  StoreUpdate update{.entry_count = list.entry_count};
  for (const FoLunDataEntry& entry : list.entries) {
    const FoPortSummaryEntry summary{.device_index = entry.device_index,
                                     .target_id = entry.target_id,
                                     .node_name = entry.node_name,
                                     .port_name = entry.port_name};
    update.entries.push_back({summary, &entry.luns});
  }
  return update;
}

void MergeTargets(StoreAdapterSlot& adapter, const StoreUpdate& update) {
  const StoredTarget unused(PresetLunFlags(StoreKind::kOptionText));
  for (StoredTarget& target : adapter.targets) {
    const Wwn& name = target.summary.port_name;
    if (const auto* entry = IsNamed(name) ? FindEntry(update, name) : nullptr) {
      Apply(*entry, target);
    } else {
      target = unused;
    }
  }
  for (const StoreUpdate::Entry& entry : update.entries) {
    const Wwn& name = entry.summary.port_name;
    if (!IsNamed(name) || FindTarget(adapter.targets, name)) continue;
    if (StoredTarget* free_slot = FindTarget(adapter.targets, Wwn{})) {
      Apply(entry, *free_slot);
    } else if (adapter.targets.size() < kFoMaxTargets) {
      Apply(entry, adapter.targets.emplace_back(unused));
    }
  }
}

void ReplaceTargets(StoreAdapterSlot& adapter, const StoreUpdate& update) {
  const StoredTarget unused(PresetLunFlags(StoreKind::kOldLine));
  std::vector<StoredTarget> stored = std::exchange(adapter.targets, {});
  adapter.entry_count = update.entry_count;
  for (const StoreUpdate::Entry& entry : update.entries) {
    const Wwn& name = entry.summary.port_name;
    const StoredTarget* partner = IsNamed(name) ? FindTarget(stored, name) : nullptr;
    StoredTarget& target = adapter.targets.emplace_back(partner ? *partner : unused);
    Apply(entry, target);
    target.summary.device_index = entry.summary.device_index;
  }
}

bool RemoveAdapter(StoreAdapterTable& table, const Wwn& port_name) {
  if (!IsNamed(port_name)) return false;
  bool removed = false;
  while (StoreAdapterSlot* adapter = FindAdapterSlot(table, port_name)) {
    *adapter = {};
    removed = true;
  }
  return removed;
}

bool RemoveTarget(StoreAdapterTable& table, const Wwn& node_name) {
  if (!IsNamed(node_name)) return false;
  bool removed = false;
  for (StoreAdapterSlot& adapter : table) {
    if (!IsNamed(adapter.port_name)) continue;
    for (StoredTarget& target : adapter.targets) {
      if (target.summary.node_name != node_name) continue;
      target.summary = {};
      removed = true;
    }
  }
  return removed;
}

void cvapi_validate_portsummary_data(StoreAdapterTable& table) {
  std::vector<PathList> devices;
  // Every target that is to be written, also those that a merge has just added past the count
  // that the text gave.
  for (StoreAdapterSlot& adapter : table) {
    for (StoredTarget& target : adapter.targets) {
      if (IsNamed(target.summary.port_name)) add_to_path_list(devices, target.summary);
    }
  }
  for (const PathList& paths : devices) FixDeviceIndexes(paths);
}

}  // namespace kavu
