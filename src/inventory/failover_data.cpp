/*
 * Merges what the failover driver reports for one port into that port's target and LUN records.
 * The persistent table can add records; the live tables only change records that already exist, so
 * the targets have to be listed before those queries run. Table entries are matched to records by
 * names or by the port's way of binding. A live entry without a match turns the result into -1,
 * but the remaining entries are still applied. The port is passed as const, yet its target records
 * change through it.
 */
#include "inventory/failover_data.h"

#include "frame/log.h"
#include "inventory/probe/lun_probe.h"
#include "inventory/probe/target_probe.h"
#include "inventory/targets.h"
#include "zdm/status.h"

namespace kavu {
namespace {

void AddStoredTarget(const DeviceRecord& port, const FoPortSummaryEntry& entry) {
  TargetRecord target = CreateNewTarget();
  zdm::TargetProperty& property = target.DiscTargetProperty;
  property.node_name = entry.node_name;
  property.port_name = entry.port_name;
  property.port_id = entry.port_id;
  property.target_id = entry.target_id;
  target.TargetMultipathControl = entry.control;
  // A beacon state that cannot be loaded costs only a warning; the target is added all the same.
  if (!LoadBeaconState(port, target)) {
    CoreLogMessage(kLogWarning,
                   "RetrieveTargetPersistForDevice: Unable to read persist target beacon");
  }
  const auto announce = [&](const char* label, ByteView id) {
    CoreLogMessage(kLogInfo, "Adding Target (%d) [%s=(%s)]", entry.target_id, label,
                   ColonHex(id).c_str());
  };
  announce("Node", entry.node_name);
  announce("Port", entry.port_name);
  announce("Port ID", entry.port_id);
  // The hand-over comes last because it moves the record: neither `target` nor the `property`
  // reference into it may be used afterwards.
  AddTargetToTargetList(port, std::move(target));
}

// Takes the control byte from the failover entry and the rest from a new read of the device's own
// property. When that read fails, the control byte is already updated and the old property stays.
void ApplyTargetData(const DeviceRecord& port, TargetRecord& target,
                     const FoPortSummaryEntry& entry) {
  target.TargetMultipathControl = entry.control;
  target.newMultipathControl = 0;
  const auto fresh = ReadOwnProperty(port, target, entry.target_id).property;
  if (!fresh) return;
  zdm::TargetProperty& property = target.DiscTargetProperty;
  // Only these fields are refreshed; the names and the port id that identify the record are left
  // alone.
  property.bus = fresh->bus;
  property.target_id = fresh->target_id;
  property.loop_id = fresh->loop_id;
  property.port_type = fresh->port_type;
  property.state = fresh->state;
}

}  // namespace

FoAdapterIdentity FailoverIdentity(const DeviceRecord& port) {
  FoAdapterIdentity identity{.node_name = port.wwnn(), .port_name = port.wwpn()};
  SetFieldText(identity.model, port.printable_model());
  return identity;
}

int RetrieveTargetPersistForDevice(const DeviceRecord& port) {
  const FoAdapterIdentity identity{.node_name = port.wwnn(), .port_name = port.wwpn()};
  FoPortSummaryList stored{};
  // A failed read counts as nothing stored: no target is added and no message is logged here.
  if (IZDFoGetTargetData(port.handle, port.instance, identity, stored, FoSource::kPersistent)) {
    return 0;
  }
  const bool by_port_name = BindsByPortName(port);
  for (const FoPortSummaryEntry* entry : UsedEntries(stored)) {
    // An entry with only LUN data has no port id, and binds nothing by it.
    if (!by_port_name && entry->port_id == PortId{}) continue;
    // An entry without a node name is passed over, and so is one that already has a record, which
    // would otherwise be listed twice.
    if (entry->node_name != Wwn{} &&
        !FindBoundTarget(port, by_port_name, entry->node_name, entry->port_name, entry->port_id)) {
      AddStoredTarget(port, *entry);
    }
  }
  return 0;
}

int RetrieveLunDataForTargets(const DeviceRecord& port) {
  const FoLunDataListPtr live = NewFoLunDataList();
  if (!live) return -1;
  if (const int status = IZDFoGetLunData(port.handle, port.instance, FailoverIdentity(port), *live,
                                         FoSource::kLive)) {
    CoreLogMessage(kLogWarning, "RetrieveLunDataForTargets: Unable to get lun data (0x%x) (%s)",
                   status, ZDGetErrorString(status));
    return -1;
  }
  int result = 0;
  for (const FoLunDataEntry* entry : UsedEntries(*live)) {
    TargetRecord* target =
        FindTargetByWWNNAndWWPNInTargetList(port, entry->node_name, entry->port_name);
    if (!target) {
      CoreLogMessage(kLogInfo, "Unable to find target (%s) for lun data",
                     ColonHex(entry->port_name).c_str());
      // This sticks even if later entries match, so -1 can mean that only part of the data was
      // applied.
      result = -1;
      continue;
    }
    for (LunRecord& lun : target->luns) {
      // The LUN number is the index into the entry's table, so a LUN at or above kFoMaxLuns keeps
      // its old LunData. It still gets the namespace check.
      if (lun.LunID < kFoMaxLuns) lun.LunData = entry->luns[lun.LunID];
      MarkIfNamespace(*target, lun);
    }
    // Tells that the target had an entry, not that each of its LUNs received data.
    target->TargetAgentFlags |= kTargetHasLunData;
  }
  return result;
}

int RetrieveTargetDataForTargets(const DeviceRecord& port) {
  FoPortSummaryList live{};
  if (const int status = IZDFoGetTargetData(port.handle, port.instance, FailoverIdentity(port),
                                            live, FoSource::kLive)) {
    CoreLogMessage(kLogWarning,
                   "RetrieveTargetDataForTargets: Unable to get target data (0x%x) (%s)", status,
                   ZDGetErrorString(status));
    return -1;
  }
  const bool by_port_name = BindsByPortName(port);
  int result = 0;
  for (const FoPortSummaryEntry* entry : UsedEntries(live)) {
    if (TargetRecord* target = FindBoundTarget(port, by_port_name, entry->node_name,
                                               entry->port_name, entry->port_id)) {
      ApplyTargetData(port, *target, *entry);
    } else {
      CoreTrace("Unable to find target (%s) for target data", ColonHex(entry->port_name).c_str());
      result = -1;
    }
  }
  return result;
}

int ReadTargetPaths(const DeviceRecord& port, const TargetRecord& target, FoPathInfo& paths) {
  // The address holds a byte of the instance; a larger one would name another port.
  if (port.instance > UINT8_MAX) return zdm::kInvalidParameter;
  // The target's own control byte picks the kind of address; type and name must follow the same
  // choice, or the driver would look up one kind of name as the other.
  const bool by_port_name = (target.TargetMultipathControl & kMultipathByPortName) != 0;
  const FoPathAddress address{
      .instance = static_cast<uint8_t>(port.instance),
      .type = by_port_name ? FoAddressType::kPortName : FoAddressType::kNodeName,
      .address = by_port_name ? target.wwpn() : target.wwnn()};
  // Clears what an earlier target left in a reused table. The early return above does not get
  // here, so callers must check the status before they read `paths`.
  paths = {};
  return IZDFoGetPaths(port.handle, address, paths);
}

// The result points into `paths` and is valid only as long as that table. If lun_paths[3] is 1,
// LUN 3 gets &paths.paths[1].
const FoPathEntry* PathOf(const FoPathInfo& paths, const LunRecord& lun) {
  const uint8_t index = lun.LunID < kFoMaxLuns ? paths.lun_paths[lun.LunID] : kFoNoPath;
  return index == kFoNoPath ? nullptr : &paths.paths[index];
}

bool IsCurrentPath(const FoPathInfo& paths, const TargetRecord& target, const LunRecord& lun) {
  const FoPathEntry* path = PathOf(paths, lun);
  // Both parts must match: with table instance 2, a path of instance 3 to the same target port is
  // not current, nor is one of instance 2 to another target port.
  return !path || (path->instance == paths.instance && path->port_name == target.wwpn());
}

int RetrievePathInfoForTargets(const DeviceRecord& port) {
  int result = 0;
  for (TargetRecord& target : port.targets()) {
    // An offline target is not queried, keeps its flags and does not count as a failure.
    if (!target.online()) continue;
    FoPathInfo paths;
    if (const int status = ReadTargetPaths(port, target, paths)) {
      CoreLogMessage(kLogInfo,
                     "IZDFoGetPaths: Unable to query target (%s) for path information (0x%x) (%s)",
                     ColonHex(target.wwnn()).c_str(), status, ZDGetErrorString(status));
      result = -1;
      continue;
    }
    // Or-ed in, so this pass can set the mark but never clear it.
    for (LunRecord& lun : target.luns) lun.CurrentPath |= IsCurrentPath(paths, target, lun);
  }
  return result;
}

}  // namespace kavu
