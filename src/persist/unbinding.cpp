#include "persist/unbinding.h"

#include <algorithm>
#include <functional>

#include "command/state.h"
#include "failover/driver_ioctl.h"
#include "failover/file_changes.h"
#include "frame/console.h"
#include "frame/scope_guard.h"
#include "inventory/device_list.h"
#include "inventory/targets.h"
#include "persist/binding.h"
#include "persist/stored_data.h"
#include "persist/target_items.h"
#include "report/port_walk.h"

namespace kavu {
namespace {

int ReportChanged(const DeviceRecord& port) {
  return Report(WithReboot(Success(
      kOk,
      "Configuration changed on HBA %u (WWPN %s). Changes have been saved to persistent storage.\n"
      "You must reload the MXA driver module/rebuild the RAM disk in order for the saved "
      "configuration to become effective.",
      port.instance, ColonHex(port.wwpn()).c_str())));
}

int ReportNotDeleted(const DeviceRecord& port) {
  return ReportFailure(kUnbindFailed,
                       "Unable to delete existing target persistent data on this HBA %u)!",
                       port.instance);
}

template <typename Names>
bool Lists(const Names& names, const Wwn& name) {
  return name != Wwn{} && std::find(names.begin(), names.end(), name) != names.end();
}

// The driver's LUN data, to be put back into the store once a change of the bind type has emptied
// it. It is read before the store changes; without memory there is nothing to put back.
int ReadLunDataToResave(const DeviceRecord& port, FoLunDataListPtr& live) {
  // Only once the reads have succeeded, so that a refused change leaves the records as they were.
  const auto enable_luns = [&] {
    for (TargetRecord& target : port.targets()) {
      for (LunRecord& lun : target.luns) lun.RequestedLunData |= kLunEnabled;
    }
  };
  live = NewFoLunDataList();
  const FoLunDataListPtr stored = NewFoLunDataList();
  if (!live || !stored) {
    live = nullptr;
    enable_luns();
    return kOk;
  }
  const FoAdapterIdentity identity = FailoverIdentity(port);
  const auto read = [&](FoLunDataList& list, FoSource source) {
    return IZDFoGetLunData(port.handle, port.instance, identity, list, source);
  };
  int status = read(*live, FoSource::kLive);
  // The store is read only to learn that it is sound.
  if (status == zdm::kOk) status = read(*stored, FoSource::kPersistent);
  if (!IsGoodRead(status)) return ReportStoreUnreadable(port, status);
  enable_luns();
  for (FoLunDataEntry* entry : UsedEntries(*live)) {
    const TargetRecord* target = TargetOf(port, *entry);
    if (target) entry->target_id = static_cast<uint8_t>(target->target_id());
  }
  return kOk;
}

// Deleting the port and putting its LUN data back are one change of the store.
int RemovePortFromStore(const DeviceRecord& port) {
  FoLunDataListPtr resave;
  if (command.bSetFeatures) {
    if (const int status = ReadLunDataToResave(port, resave)) return status;
  }
  StoreUpdateScope update;
  if (IZDFoDeletePersistentDeviceEntry(port.wwpn()) != zdm::kOk) return ReportNotDeleted(port);
  if (resave && IZDFoSetLunData(port.handle, port.instance, FailoverIdentity(port), *resave,
                                FoSource::kPersistent) != zdm::kOk) {
    return ReportNotDeleted(port);
  }
  update.Keep();
  // Under -fs the unbinding is a step of the settings' commit, whose outcome tells the whole
  // change: it may yet be put back.
  return command.bSetFeatures ? kOk : ReportChanged(port);
}

// Each port's store is read before any port's bindings are removed. A port that the driver keeps
// no store for stops no other port's change: its own visit refuses it.
int ReadStore(const DeviceRecord& port) {
  if (IsPastApiInstances(port.handle)) return kOk;
  return ReadStoredTargets(port) ? kOk : ReportStoreUnreadable(port);
}

}  // namespace

int UnbindSingleTarget(const DeviceRecord* port, const Wwn& node_name) {
  if (!port) return ReportAdapterNotFound();
  const ScopeGuard release(FreeTargetItemList);
  bool by_port_name = true;
  if (ReadBindType(*port, by_port_name) != kOk ||
      LoadBindings(*port, by_port_name) == kPersistentReadFailed) {
    return ReportStoreUnreadable();
  }
  const TargetRecord* target = FindTargetInTargetListByWWNN(*port, node_name);
  if (!target) {
    return ReportFailure(kNoBinding, "Configuration aborted. Target %s is not found!",
                         ColonHex(node_name).c_str());
  }
  if (const int result = DeleteEntryInTargetItemList(ItemOf(*target))) {
    return ReportNotBound(result, target->wwpn());
  }
  return UnbindTargetByNodeName(port);
}

int UnbindTargetByNodeName(const DeviceRecord* port) {
  if (!port) return ReportAdapterNotFound();
  return saveTargetPersistentData(*port) == kOk ? ReportChanged(*port) : ReportNotDeleted(*port);
}

int UnbindAllTargetsSpecificHBA(const DeviceRecord* port) {
  if (!port) return ReportAdapterNotFound();
  const auto stored = ReadStoredTargets(*port);
  if (!stored) return ReportStoreUnreadable(*port);
  return stored->empty() ? ReportNoBindings(*port) : RemovePortFromStore(*port);
}

int UnbindAllTargetsSingleHBA(const DeviceRecord* port) {
  if (!port) return ReportAdapterNotFound();
  FoAdapterNames names{};
  const bool stored =
      IZDFoGetPersistentDeviceEntryList(names) == zdm::kOk && Lists(names, port->wwpn());
  return stored ? RemovePortFromStore(*port) : ReportNoBindings(*port);
}

int UnbindAllTargetsAllHBAs(int* failure) {
  xml::GatheredDocument document(output.bXmlOutPut);
  int failed = kOk;
  if (failure) *failure = kOk;
  if (GetMyDeviceList().empty()) return ReportNoAdapters();
  // A port that could not be read, or whose store could not be, is named and fails the command;
  // the store holds all ports' bindings, so none is removed.
  const PortWalk walk{.filter = IsNotFcoeFunction,
                      .combine = Combine::kLast,
                      .if_none = kAdapterNotFound,
                      .keeps_statuses = true,
                      .all_or_none = true,
                      .reads_first = ReadStore,
                      .passed_over = kNoBinding};
  const WalkResult walked = WalkReportPorts(walk, [&](DeviceRecord& port) {
    const int result = UnbindAllTargetsSpecificHBA(&port);
    if (result != kOk && result != kNoBinding) failed = result;
    return result;
  });
  if (const int unread = ReportUnreadPorts(walked, XmlEnd::kStatus); failed == kOk) failed = unread;
  // A store that could not be read stops the walk before any port is visited.
  if (failed == kOk && walked.result != kOk && walked.result != kNoBinding) failed = walked.result;
  if (failure) *failure = failed;
  return document.End(EndChangeOfPorts(walked, failed != kOk ? failed : walked.result));
}

int removeAllTargetPersistentDataSpecificHBA(const DeviceRecord* port) {
  if (!port) return kAdapterNotFound;
  if (!ReadStoredTargets(*port)) return ReportStoreUnreadable(*port);
  return IZDFoDeletePersistentDeviceEntry(port->wwpn());
}

int DeleteAllTargetPersistentBindingAllHBAs() {
  if (GetMyDeviceList().empty()) return kAdapterNotFound;
  const DeviceRecord* failed = nullptr;
  const auto each_port = [&](const std::function<int(const DeviceRecord& port)>& step) {
    return WalkReportPorts({.keeps_statuses = true}, [&](const DeviceRecord& port) {
      if (step(port) != kOk) failed = &port;
      return kOk;
    });
  };
  // Every port's store is read before any port's bindings are removed: a port that could not be
  // read, or whose store could not be, is named, and leaves them all.
  const WalkResult read = each_port(ReadStore);
  if (read.unread) return *read.unread;
  if (!failed) {
    each_port(
        [](const DeviceRecord& port) { return removeAllTargetPersistentDataSpecificHBA(&port); });
  }
  if (failed) return ReportNotDeleted(*failed);
  if (command.bSetFeatures) return kOk;
  return ReportSuccess(kOk,
                       "Configuration changed. Changes have been saved to persistent storage.\n"
                       "You must reload the MXA driver module/rebuild the RAM\n"
                       "disk in order for the saved configuration to become effective.");
}

int unbindSpecificTargetPerHBA(const DeviceRecord* port, const Wwn& node_name) {
  if (!port) return ReportAdapterNotFound();
  FreePersistentDeviceList();
  FoTargetNames names{};
  if (IZDFoGetPersistentTargetEntryList(names) != zdm::kOk) return ReportNotDeleted(*port);
  if (!Lists(names, node_name)) return ReportNotBound(kUnbindFailed, node_name);
  if (IZDFoDeletePersistentTargetEntry(node_name) != zdm::kOk) return ReportNotDeleted(*port);
  return ReportChanged(*port);
}

int removeTargetPersistentDataSpecificTarget3(const DeviceRecord* port, const Wwn& node_name) {
  if (!port) return ReportAdapterNotFound();
  GetPersistentDeviceListSpecificHBA(port, BindsByPortName(*port));
  const bool bound = SearchPersistentDeviceInPersistentDeviceList(node_name) != nullptr;
  FreePersistentDeviceList();
  return bound ? unbindSpecificTargetPerHBA(port, node_name)
               : ReportNotBound(kUnbindFailed, node_name);
}

}  // namespace kavu
