#include "persist/lun_masking.h"

#include "command/hooks.h"
#include "frame/console.h"
#include "inventory/device_configuration.h"
#include "inventory/targets.h"
#include "persist/stored_data.h"
#include "report/port_walk.h"
#include "report/target_text.h"

namespace kavu {

std::vector<LunItem> g_headlunitemlist;

namespace {

const Hook reset_requests(HookEvent::kCommandReset, FreeLunItemList);
const Hook drop_refused_requests(HookEvent::kParseError, FreeLunItemList);

int ReportSaved(const DeviceRecord& port) {
  return Report(WithReboot(
      Success(kOk,
              "Configuration saved on HBA %u (WWPN %s). LUN persistent data saved successfully.\n"
              "Please reload the MXA driver module for the saved configuration to take effect.",
              port.instance, ColonHex(port.wwpn()).c_str())));
}

int ReportNoLunData() {
  return ReportFailure(kPersistentReadFailed, "Unable to get Target/LUN data!");
}

const FoPortSummaryEntry* BindingOf(const StoredTargets& stored, const TargetRecord& target,
                                    bool by_port_name) {
  if (by_port_name) return FindEntry(stored, target.wwnn(), target.wwpn());
  return FindFirst(stored, [&](const auto& entry) { return entry.port_id == target.port_id(); });
}

// A save writes all targets of the port, so each must first be as the store has it.
void KeepBindings(const DeviceRecord& port, const StoredTargets& stored, bool by_port_name = true) {
  for (TargetRecord& target : port.targets()) {
    const FoPortSummaryEntry* entry = BindingOf(stored, target, by_port_name);
    target.newMultipathControl = entry ? entry->control : kMultipathUnconfigured;
    if (!entry) continue;
    target.TargetAgentFlags |= kTargetSaveLunStates;
    target.Unbound = false;
    target.DiscTargetProperty.target_id = entry->target_id;
  }
}

// Likewise their LUNs.
void KeepMasks(const DeviceRecord& port, const FoLunDataList& stored) {
  for (const FoLunDataEntry* entry : UsedEntries(stored)) {
    TargetRecord* target = TargetOf(port, *entry);
    if (!target) continue;
    target->Unbound = false;
    RequestLunStates(*target, *entry);
  }
}

// Disabling also clears the preferred path.
void Switch(LunRecord& lun, bool enable) {
  lun.RequestedLunData = enable ? lun.RequestedLunData | kLunEnabled : 0;
}

void SwitchAll(TargetRecord& target, uint8_t change) {
  if (change != kEnableLuns && change != kDisableLuns) return;
  for (LunRecord& lun : target.luns) Switch(lun, change == kEnableLuns);
}

// A save writes the port's targets as listed, and drops a stored one that the list lacks: a list
// not read whole is refused before anything changes, as is a change of a target's LUNs that its
// LUN list may lack (MissingButUnread).
std::optional<Outcome> UnreadForSave(const DeviceRecord& port, const TargetRecord* target) {
  if (port.targets().incomplete()) return PortUnread(port);
  return MissingButUnread(port, target);
}

// The refusal of the first request whose target or LUN may be missing only because it could not
// be read: the save would leave it as it was.
std::optional<Outcome> UnreadRequest(const DeviceRecord& port) {
  if (auto unread = UnreadForSave(port, nullptr)) return unread;
  for (const auto& [wwnn, wwpn, number, enable] : g_headlunitemlist) {
    TargetRecord* target = FindTargetByWWNNAndWWPNInTargetList(port, wwnn, wwpn);
    if (target && FindLunInLunList(*target, number)) continue;
    if (auto unread = MissingButUnread(port, target)) return unread;
  }
  return std::nullopt;
}

// Takes out the requests for LUNs of a target that is not online, which stays as the store has it,
// after saying so once for each such target: the others are made all the same. The words of the
// last one, when no request is left.
std::optional<Outcome> DropOfflineRequests(const DeviceRecord& port) {
  std::optional<Outcome> offline;
  std::erase_if(g_headlunitemlist, [&](const LunItem& item) {
    const TargetRecord* target =
        FindTargetByWWNNAndWWPNInTargetList(port, item.node_name, item.port_name);
    if (target == nullptr || target->online()) return false;
    const Outcome said = OfflineTarget(port, *target);
    if (!offline || offline->message != said.message) {
      if (!output.bXmlOutPut) vumoPrint("%s", said.message.c_str());
      offline = said;
    }
    return true;
  });
  return g_headlunitemlist.empty() ? offline : std::nullopt;
}

}  // namespace

void AddLunItemToList(const LunItem& item, bool keep) {
  LunItem* earlier = FindFirst(g_headlunitemlist, [&](const LunItem& listed) {
    return HasNames(listed, item.node_name, item.port_name) && listed.lun == item.lun;
  });
  if (!earlier) {
    g_headlunitemlist.push_back(item);
  } else if (!keep) {
    *earlier = item;
  }
}

void FreeLunItemList() { g_headlunitemlist.clear(); }

int updateLunPersistentList(const DeviceRecord& port) {
  const auto stored = ReadStoredTargets(port);
  if (!stored) return kPersistentReadFailed;
  if (UnreadRequest(port)) return kDeviceCallFailed;
  std::vector<std::pair<LunRecord*, bool>> changes;
  for (const auto& [wwnn, wwpn, number, enable] : g_headlunitemlist) {
    TargetRecord* target = FindTargetByWWNNAndWWPNInTargetList(port, wwnn, wwpn);
    if (!target || !FindEntry(*stored, wwnn, wwpn)) return kNoBinding;
    LunRecord* lun = number < kFoMaxLuns ? FindLunInLunList(*target, number) : nullptr;
    if (!lun) return kLunNotFound;
    changes.emplace_back(lun, enable);
  }

  KeepBindings(port, *stored);
  const LunData masks = ReadLunData(port);
  if (!masks.list) return masks.status;
  KeepMasks(port, *masks.list);
  for (const auto& [lun, enable] : changes) Switch(*lun, enable);
  return SaveLinuxDeviceConfiguration(port);
}

int saveLunDataSpecificTargetSpecificLun(const DeviceRecord* port) {
  if (!port) return ReportAdapterNotFound();
  if (const std::optional<Outcome> offline = DropOfflineRequests(*port)) {
    return output.bXmlOutPut ? Report(*offline) : offline->result;
  }
  if (const std::optional<Outcome> unread = UnreadRequest(*port)) {
    FreeLunItemList();
    return Report(*unread);
  }
  const int result = updateLunPersistentList(*port);
  FreeLunItemList();
  switch (result) {
    case kOk:
      return ReportSaved(*port);
    case kLunNotFound:
      return ReportFailure(result, "Configuration aborted. Invalid LUN number!");
    case kNoBinding:
      return ReportNoBindings(*port);
    case kPersistentReadFailed:
      return ReportNoLunData();
    case kNoMemory:
      return ReportNoMemory();
    default:
      return result;
  }
}

int saveLunDataSpecificTarget(const DeviceRecord* port, const Wwn& wwnn, const Wwn& wwpn,
                              uint8_t change) {
  if (!port) return ReportAdapterNotFound();
  const auto stored = ReadStoredTargets(*port);
  if (!stored) return ReportStoreUnreadable(*port);
  bool by_port_name = true;
  if (isBindByPortName(*port, by_port_name) != zdm::kOk) return ReportNoLunData();

  TargetRecord* target = FindTargetByWWNNAndWWPNInTargetList(*port, wwnn, wwpn);
  const bool bound = by_port_name ? FindEntry(*stored, wwnn, wwpn) != nullptr
                                  : target && BindingOf(*stored, *target, by_port_name);
  if (!bound) return ReportNotBound(kNoBinding, wwnn);
  if (const auto unread = UnreadForSave(*port, target)) return Report(*unread);
  if (port->targets().empty()) return Report(NoTargetsOn(*port, kNoBinding));
  if (!target) return ReportTargetAbsent(wwpn);

  KeepBindings(*port, *stored, by_port_name);
  const LunData masks = ReadLunData(*port);
  if (masks.status == kNoMemory) return output.bXmlOutPut ? ReportNoMemory() : kNoMemory;
  if (!masks.list) return ReportNoLunData();
  KeepMasks(*port, *masks.list);
  if (FindEntry(*masks.list, wwnn, wwpn)) SwitchAll(*target, change);
  if (const int result = SaveLinuxDeviceConfiguration(*port)) {
    return ReportFailure(result, "Unable to save selective LUN configuration of selected target!");
  }
  return ReportSaved(*port);
}

int saveLunDataAll(const DeviceRecord* port, uint8_t change) {
  if (!port) return ReportAdapterNotFound();
  const auto stored = ReadStoredTargets(*port);
  if (!stored) return ReportStoreUnreadable(*port);
  // A target or LUN that was not listed would keep its old setting: refused before anything
  // changes.
  if (const auto unread = UnreadForSave(*port, nullptr)) return Report(*unread);
  if (port->targets().empty()) return Report(NoTargetsOn(*port, kNoBinding));
  // A target that is not online keeps its LUNs as the store has them, and blocks no other.
  for (const TargetRecord& target : port->targets()) {
    if (!FindEntry(*stored, target.wwnn(), target.wwpn()) || !target.online()) continue;
    if (const auto unread = UnreadForSave(*port, &target)) return Report(*unread);
  }
  bool any_bound = false;
  for (TargetRecord& target : port->targets()) {
    if (!FindEntry(*stored, target.wwnn(), target.wwpn())) continue;
    any_bound = true;
    SwitchAll(target, change);
  }
  if (!any_bound) {
    return ReportFailure(kNoBinding, "Configuration aborted. Device(s) not currently bound!");
  }
  KeepBindings(*port, *stored);
  if (SaveLinuxDeviceConfiguration(*port) == kOk) return ReportSaved(*port);
  return ReportFailure(kLunSaveFailed,
                       "Unable to save selective LUN configuration of all targets on this HBA %u)!",
                       port->instance);
}

}  // namespace kavu
