#include "inventory/device_configuration.h"

#include <algorithm>
#include <initializer_list>

#include "failover/file_changes.h"
#include "frame/log.h"
#include "inventory/device_list.h"
#include "inventory/discovery.h"
#include "inventory/failover_data.h"
#include "inventory/targets.h"

namespace kavu {
namespace {

// In newMultipathControl of an unconfigured target: it is to stay so.
constexpr uint8_t kStaysUnconfigured = 0xFF;
// The markers of an entry that the driver did not list.
constexpr uint8_t kAddedEntry = 0xFF;

// The failover calls of one operation on one port. Each logs its failure and returns false.
class Exchange {
 public:
  Exchange(const char* operation, const DeviceRecord& port)
      : operation_(operation), port_(port), identity_(FailoverIdentity(port)) {}

  bool Allocated(std::initializer_list<const FoLunDataList*> lists) const {
    if (std::ranges::none_of(lists, [](const FoLunDataList* list) { return list == nullptr; })) {
      return true;
    }
    CoreLogMessage(kLogError, "%s: Unable to allocate memory for Lun data", operation_);
    return false;
  }

  bool Read(FoLunDataList& list, FoSource source) const {
    const int status = IZDFoGetLunData(port_.handle, port_.instance, identity_, list, source);
    const bool nothing_stored =
        source == FoSource::kPersistent && (status == kFoNumericStore || status == kFoStoreError);
    return nothing_stored || Check(status, kLogError, "get lun data");
  }

  bool Read(FoPortSummaryList& list, FoSource source) const {
    return Check(IZDFoGetTargetData(port_.handle, port_.instance, identity_, list, source),
                 kLogWarning, "get target data");
  }

  bool Write(const FoLunDataList& list, FoSource to) const {
    return CheckLunWrite(IZDFoSetLunData(port_.handle, port_.instance, identity_, list, to));
  }

  bool Write(const FoPortSummaryList& list, FoSource to) const {
    return Check(IZDFoSetTargetData(port_.handle, port_.instance, identity_, list, to), kLogError,
                 "update target data -");
  }

  bool CheckLunWrite(int status) const { return Check(status, kLogError, "update lun data -"); }

  // A change of the store needs the bind type; the default stands in for it only in reports.
  bool ReadBindType(bool& by_port_name) const {
    by_port_name = true;
    return Check(isBindByPortName(port_, by_port_name), kLogError, "get the bind type");
  }

 private:
  bool Check(int status, LogType type, const char* action) const {
    if (status == zdm::kOk) return true;
    CoreLogMessage(type, "%s: Unable to %s (0x%x) (%s)", operation_, action, status,
                   ZDGetErrorString(status));
    return false;
  }

  const char* operation_;
  const DeviceRecord& port_;
  FoAdapterIdentity identity_;
};

bool WillBeUnconfigured(const TargetRecord& target) {
  return (target.newMultipathControl & kMultipathUnconfigured) != 0;
}

bool IsExcluded(const TargetRecord& target) {
  if (target.Unbound) return true;
  return target.unconfigured() ? target.newMultipathControl == kStaysUnconfigured
                               : WillBeUnconfigured(target);
}

void TraceLeftOut(const TargetRecord& target, const char* list) {
  CoreTrace("Not adding unconfigured/unbound target (%s) to %s [mp=%02x, nmp=%02x]",
            ColonHex(target.wwpn()).c_str(), list, target.TargetMultipathControl,
            target.newMultipathControl);
}

void StoreLunStates(FoLunDataEntry& entry, const TargetRecord& target, bool mask_all = false) {
  if (!(target.TargetAgentFlags & kTargetSaveLunStates)) return;
  for (const LunRecord& lun : target.luns) {
    if (lun.LunID < kFoMaxLuns) entry.luns[lun.LunID] = mask_all ? 0 : lun.RequestedLunData;
  }
}

// The next free entry, or null when the list is full.
template <typename List>
auto* AppendEntry(List& list) {
  return list.entry_count < list.entries.size() ? &list.entries[list.entry_count++] : nullptr;
}

template <typename Entry>
bool Names(const Entry& entry, const TargetRecord& target) {
  return entry.node_name == target.wwnn() && entry.port_name == target.wwpn();
}

// The store's entry of the target, or null.
const FoLunDataEntry* StoredEntryOf(const FoLunDataList& stored, const TargetRecord& target) {
  return FindFirst(stored.entries,
                   [&](const FoLunDataEntry& entry) { return Names(entry, target); });
}

// A target that is not online was asked nothing about its LUNs, which keep what the store has of
// them; the live list would put back what was in force before the last save.
const FoLunDataEntry* EntryKeptFor(const FoLunDataList& stored, const TargetRecord& target,
                                   const FoLunDataEntry* live) {
  const FoLunDataEntry* kept = target.online() ? nullptr : StoredEntryOf(stored, target);
  return kept ? kept : live;
}

// False when the targets do not fit.
bool CollectLunData(const DeviceRecord& port, const FoLunDataList& live,
                    const FoLunDataList& stored, FoLunDataList& saved) {
  for (const FoLunDataEntry* entry : UsedEntries(live)) {
    const TargetRecord* target =
        FindTargetByWWNNAndWWPNInTargetList(port, entry->node_name, entry->port_name);
    if (!target) continue;
    if (IsExcluded(*target)) {
      TraceLeftOut(*target, "FOLunDataList");
    } else {
      StoreLunStates(*AppendEntry(saved) = *EntryKeptFor(stored, *target, entry), *target);
    }
  }
  for (const TargetRecord& target : port.targets()) {
    const auto is_its = [&](const FoLunDataEntry& entry) { return Names(entry, target); };
    if (IsExcluded(target) || AnyOf(Filled(saved.entries, saved.entry_count), is_its)) continue;
    FoLunDataEntry* entry = AppendEntry(saved);
    if (!entry) return false;
    if (const FoLunDataEntry* kept = EntryKeptFor(stored, target, nullptr)) {
      *entry = *kept;
      continue;
    }
    entry->node_name = target.wwnn();
    entry->port_name = target.wwpn();
    entry->target_id = static_cast<uint8_t>(target.target_id());
    entry->luns.fill(kFoLunEnabled);
    StoreLunStates(*entry, target);
  }
  return true;
}

void StoreBinding(FoPortSummaryEntry& entry, const TargetRecord& target) {
  entry.control = target.Unbound ? kMultipathUnconfigured : target.newMultipathControl;
  entry.target_id = static_cast<uint8_t>(target.target_id());
}

// False when the targets do not fit.
bool CollectPortSummary(const DeviceRecord& port, bool by_port_name, const FoPortSummaryList& live,
                        FoPortSummaryList& saved) {
  for (const FoPortSummaryEntry* entry : UsedEntries(live)) {
    const TargetRecord* target =
        FindBoundTarget(port, by_port_name, entry->node_name, entry->port_name, entry->port_id);
    if (!target) continue;
    if (target->Unbound || WillBeUnconfigured(*target)) {
      TraceLeftOut(*target, "the port summary");
    } else {
      StoreBinding(*AppendEntry(saved) = *entry, *target);
    }
  }
  for (const TargetRecord& target : port.targets()) {
    const auto is_its = [&](const FoPortSummaryEntry& entry) {
      return by_port_name ? Names(entry, target) : entry.port_id == target.port_id();
    };
    if (IsExcluded(target) || AnyOf(Filled(saved.entries, saved.entry_count), is_its)) continue;
    FoPortSummaryEntry* entry = AppendEntry(saved);
    if (!entry) return false;
    ByteWriter(entry->markers).Fill(kAddedEntry);
    entry->device_index = static_cast<uint8_t>(target.DiscTargetProperty.bus);
    entry->target_flags = target.TargetFlags;
    entry->port_database_word = target.PortDatabaseWord;
    entry->port_id = target.port_id();
    entry->node_name = target.wwnn();
    entry->port_name = target.wwpn();
    StoreBinding(*entry, target);
  }
  return true;
}

// Marks the driver's LUN data with the port's targets.
bool UpdateLunData(const Exchange& exchange, const DeviceRecord& port, FoLunDataList& live) {
  const FoLunDataListPtr stored = NewFoLunDataList();
  // The store is read only to learn that it is sound.
  if (!exchange.Allocated({stored.get()}) || !exchange.Read(live, FoSource::kLive) ||
      !exchange.Read(*stored, FoSource::kPersistent)) {
    return false;
  }
  for (FoLunDataEntry* entry : UsedEntries(live)) {
    TargetRecord* target =
        FindTargetByWWNNAndWWPNInTargetList(port, entry->node_name, entry->port_name);
    if (!target) continue;
    if (target->Unbound) target->newMultipathControl = kMultipathUnconfigured;
    entry->target_id = static_cast<uint8_t>(target->target_id());
    StoreLunStates(*entry, *target, !target->unconfigured() && WillBeUnconfigured(*target));
  }
  return true;
}

// Likewise its port summary.
bool UpdatePortSummary(const Exchange& exchange, const DeviceRecord& port,
                       FoPortSummaryList& live) {
  bool by_port_name = true;
  if (!exchange.Read(live, FoSource::kLive) || !exchange.ReadBindType(by_port_name)) return false;
  for (FoPortSummaryEntry* entry : UsedEntries(live)) {
    if (const TargetRecord* target = FindBoundTarget(port, by_port_name, entry->node_name,
                                                     entry->port_name, entry->port_id)) {
      StoreBinding(*entry, *target);
    }
  }
  return true;
}

}  // namespace

int SaveLinuxDeviceConfiguration(const DeviceRecord& port) {
  const Exchange exchange(__func__, port);
  const FoLunDataListPtr live_luns = NewFoLunDataList();
  const FoLunDataListPtr stored_luns = NewFoLunDataList();
  const FoLunDataListPtr luns = NewFoLunDataList();
  FoPortSummaryList live_summary{};
  FoPortSummaryList summary{};
  bool by_port_name = true;
  if (!exchange.Allocated({live_luns.get(), stored_luns.get(), luns.get()}) ||
      !exchange.Read(*live_luns, FoSource::kLive) ||
      !exchange.Read(live_summary, FoSource::kLive) || !exchange.ReadBindType(by_port_name)) {
    return kConfigurationNotSaved;
  }
  // Only the LUNs of a target that is not online need what the store has.
  const auto offline = [](const TargetRecord& target) { return !target.online(); };
  if (AnyOf(port.targets(), offline) && !exchange.Read(*stored_luns, FoSource::kPersistent)) {
    return kConfigurationNotSaved;
  }
  // Both lists are complete before either is written.
  if (!CollectLunData(port, *live_luns, *stored_luns, *luns) ||
      !CollectPortSummary(port, by_port_name, live_summary, summary)) {
    exchange.CheckLunWrite(zdm::kBufferTooSmall);
    return kConfigurationNotSaved;
  }
  // The two writes are one change: when the second fails, the first is put back.
  StoreUpdateScope update;
  if (!exchange.Write(*luns, FoSource::kPersistent) ||
      !exchange.Write(summary, FoSource::kPersistent)) {
    return kConfigurationNotSaved;
  }
  update.Keep();
  return 0;
}

int UpdateDeviceConfiguration(const DeviceRecord& port, FoSource destination) {
  if (port.targets().empty()) return 0;
  const Exchange exchange(__func__, port);
  const FoLunDataListPtr luns = NewFoLunDataList();
  FoPortSummaryList summary{};
  if (!exchange.Allocated({luns.get()}) || !UpdateLunData(exchange, port, *luns) ||
      !UpdatePortSummary(exchange, port, summary)) {
    return kConfigurationNotSaved;
  }
  StoreUpdateScope update;
  if (!exchange.Write(*luns, destination) || !exchange.Write(summary, destination)) {
    return kConfigurationNotSaved;
  }
  update.Keep();
  return 0;
}

int ApplyDeviceConfiguration() {
  int result = kConfigurationNotSaved;
  // Not a walk: the driver's configuration holds every port; it stops at the first that fails.
  for (const DeviceRecord& port : GetDeviceList()) {
    result = SaveDeviceConfiguration(port);
    if (result == 0) result = UpdateDeviceConfiguration(port, FoSource::kLive);
    if (result != 0) break;
  }
  CoreReinitializeDevices();
  return result;
}

}  // namespace kavu
