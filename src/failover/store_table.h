// What a store holds, parsed: adapters, their targets and the targets' LUN flags.
#pragma once

#include <vector>

#include "failover/records.h"

namespace kavu {

// Whether a name is in use. A slot with an all-zero port name is free.
inline bool IsNamed(const Wwn& name) { return name != Wwn{}; }

// The two stores share their items and differ in a few rules.
enum class StoreKind { kOptionText, kOldLine };

// The flag byte of a LUN about which the store says nothing.
uint8_t PresetLunFlags(StoreKind kind);

// One target: its entry of the port summary and its entry of the LUN data, in one.
struct StoredTarget {
  explicit StoredTarget(uint8_t lun_flags) { ByteWriter(luns).Fill(lun_flags); }

  FoPortSummaryEntry summary{};
  FoLunFlags luns;
};

struct StoreAdapterSlot {
  Wwn port_name{};
  size_t entry_count = 0;             // the count that the adapter's lists report
  std::vector<StoredTarget> targets;  // by target slot, at most kFoMaxTargets
};

// By the adapter number of the keys.
using StoreAdapterTable = std::array<StoreAdapterSlot, kFoMaxAdapters>;

// The first slot with this port name, or null. A zero name finds a free slot.
StoreAdapterSlot* FindAdapterSlot(StoreAdapterTable& table, const Wwn& port_name);

// Gives an adapter's data to each list that is not null.
void CopyToLists(const StoreAdapterSlot& adapter, StoreKind kind, FoLunDataList* luns,
                 FoPortSummaryList* targets);

// One of a caller's two lists, to be written to a store.
struct StoreUpdate {
  static StoreUpdate Of(const FoPortSummaryList& list);
  static StoreUpdate Of(const FoLunDataList& list);

  struct Entry {
    FoPortSummaryEntry summary;
    const FoLunFlags* luns;  // null in a port summary
  };

  bool is_port_summary = false;
  size_t entry_count = 0;
  std::vector<Entry> entries;  // all slots, empty ones included
};

// Drops the targets that the update lacks. Known ones keep their slots; new ones take the lowest.
void MergeTargets(StoreAdapterSlot& adapter, const StoreUpdate& update);
// Takes the update's targets in its order, each with the other half of its stored data.
void ReplaceTargets(StoreAdapterSlot& adapter, const StoreUpdate& update);

// Each frees the slots that have the name and tells whether there was one.
bool RemoveAdapter(StoreAdapterTable& table, const Wwn& port_name);
bool RemoveTarget(StoreAdapterTable& table, const Wwn& node_name);

// Repairs the device indexes of the paths to each device, across all adapters.
void cvapi_validate_portsummary_data(StoreAdapterTable& table);

}  // namespace kavu
