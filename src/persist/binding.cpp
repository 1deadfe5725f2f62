#include "persist/binding.h"

#include <set>
#include <utility>

#include "adapter/region_restore.h"
#include "failover/driver_ioctl.h"
#include "frame/console.h"
#include "frame/scope_guard.h"
#include "inventory/device_configuration.h"
#include "inventory/targets.h"
#include "nvram/parameters.h"
#include "persist/stored_data.h"
#include "persist/target_ids.h"
#include "report/port_walk.h"

namespace kavu {
namespace {

void MarkBoundTargets(const DeviceRecord& port, bool by_port_name) {
  for (TargetRecord& target : port.targets()) {
    const TargetItem* item = SearchTargetInTargetItemList(ItemOf(target), by_port_name);
    if (item) target.DiscTargetProperty.target_id = item->id;
    target.newMultipathControl = item ? 0 : kMultipathUnconfigured;
    target.Unbound = !item;
  }
}

// A save rewrites the LUN masks too. The stored ones come last and so prevail: the driver does not
// know a mask that was set after it was loaded.
int KeepLunMasks(const DeviceRecord& port) {
  for (const FoSource source : {FoSource::kLive, FoSource::kPersistent}) {
    const LunData data = ReadLunData(port, source);
    if (!data.list) return data.status;
    for (const FoLunDataEntry* entry : UsedEntries(*data.list)) {
      TargetRecord* target = TargetOf(port, *entry);
      if (target) RequestLunStates(*target, *entry, kLunFromStore);
    }
  }
  return kOk;
}

// Fills the binding list with a binding for each of the port's targets. The ids of the new ones
// depend on the stored ones, so a store that cannot be read ends it.
int BindAllTargets(const DeviceRecord& port) {
  bool by_port_name = true;
  if (const int result = ReadBindType(port, by_port_name)) return result;
  if (LoadBindings(port, by_port_name) == kPersistentReadFailed) return kPersistentReadFailed;
  const int result = AddDevicesToHBABindingList(port, by_port_name);
  FreeUsedTargetIDList();
  return result;
}

// Works out a port's bindings, as its save does later, before any port's are saved: the store
// holds all ports' bindings, and a port whose bindings could not be worked out stops the change. A
// port without targets is passed over in its place.
int ReadBindings(const DeviceRecord& port) {
  FreePersistentDeviceList();
  const int result = BindAllTargets(port);
  FreeTargetItemList();
  FreePersistentDeviceList();
  if (result == kOk || result == kTargetNotFound) return kOk;
  return Report(BindingsRefused(port, result));
}

// `refused`: what the text form said of the ports that were not bound.
xml::Status SummaryOf(const WalkResult& walk, const PortFailures& refused) {
  if (walk.succeeded == 0) {
    return {xml::kStatusFailed,
            refused.After(WithFailures("Unable to save persistent binding configuration!", walk))};
  }
  if (walk.succeeded == walk.visited) return {.reboot = 1};
  return {.status = xml::kStatusFailed,
          .message = refused.After(WithFailures("Configuration saved with some errors!", walk)),
          .reboot = 1};
}

Outcome NoDevicesOn(const DeviceRecord& port) {
  return Failure(
      kTargetNotFound,
      "No devices found on HBA %u (WWPN %s). Skipping target persistent\nbinding configuration.",
      port.instance, ColonHex(port.wwpn()).c_str());
}

}  // namespace

int saveTargetPersistentData(const DeviceRecord& port) {
  bool by_port_name = true;
  if (const int result = ReadBindType(port, by_port_name)) return result;
  MarkBoundTargets(port, by_port_name);
  if (const int problem = checkForInvalidAndDuplicateID()) {
    Trace("saveTargetPersistentData: Invalid or duplicate target ID (%d)", problem);
    return problem;
  }
  if (const int result = KeepLunMasks(port)) return result;
  return SaveLinuxDeviceConfiguration(port);
}

Outcome BindingsSaved(const DeviceRecord& port) {
  return WithReboot(Success(
      kOk,
      "Configuration saved on HBA %u (WWPN %s). Changes have been saved to persistent storage.\n"
      "Please reload the MXA driver module/rebuild the RAM disk for the saved configuration to "
      "take effect.",
      port.instance, ColonHex(port.wwpn()).c_str()));
}

Outcome BindingsNotSaved(const DeviceRecord& port, int result) {
  return Failure(result, "Unable to save persistent binding configuration on HBA %u (WWPN %s)!",
                 port.instance, ColonHex(port.wwpn()).c_str());
}

Outcome BindingsRefused(const DeviceRecord& port, int result) {
  switch (result) {
    case kDuplicateTargetId:
      return Failure(result, "Configuration aborted. Duplicate target id!");
    case kInvalidTargetId:
      return Failure(result, "Configuration aborted. Invalid target id!");
    case kNoMemory:
      return Failure(result, kNoMemoryText);
    default:
      return BindingsNotSaved(port, result);
  }
}

int saveTargetData(const DeviceRecord* port) {
  if (!port) return ReportAdapterNotFound();
  PrintTargetItemList();
  const int result = saveTargetPersistentData(*port);
  if (result == kInvalidTargetId) {
    return ReportFailure(result,
                         "Configuration aborted. Selected target ID does not match with current "
                         "boot target ID (HBA  %u)!",
                         port->instance);
  }
  return Report(result == kOk ? BindingsSaved(*port) : BindingsNotSaved(*port, result));
}

int AutoConfigureTargetPersistentBinding(const DeviceRecord* port) {
  if (!port) return kAdapterNotFound;
  if (const int refusal = NeedsPlainStore()) return refusal;
  const ScopeGuard release(FreeTargetItemList);
  const int result = BindAllTargets(*port);
  if (result == kOk) return saveTargetData(port);
  return Report(result == kTargetNotFound ? NoDevicesOn(*port) : BindingsRefused(*port, result));
}

int AutoConfigureTargetPersistentBindingAllHBAs() {
  if (const int refusal = NeedsPlainStore()) return refusal;
  const ScopeGuard release(FreeTargetItemList);
  xml::Document document(output.bXmlOutPut);
  // A port that could not be bound must not hide behind the last port's success.
  int failure = kOk;
  PortFailures refused;
  // A port that could not be read, or whose bindings could not be, is named and fails the
  // command; the store holds all ports' bindings, so none is saved. The ports' statuses are
  // gathered into the summary's.
  const PortWalk ports = {.filter = IsNotFcoeFunction,
                          .combine = Combine::kLast,
                          .all_or_none = true,
                          .passed_over = kTargetNotFound};
  // A port that the change left, whose own bindings could be worked out, says so with what holds.
  std::set<const DeviceRecord*> unworked;
  // A port that the driver keeps no store for stops nobody's change: it is refused in its place.
  std::set<const DeviceRecord*> storeless;
  const CardWrites left = {
      .reads_first =
          [&](const DeviceRecord& port) {
            if (IsPastApiInstances(port.handle)) {
              storeless.insert(&port);
              return kOk;
            }
            const int result = ReadBindings(port);
            if (result != kOk) unworked.insert(&port);
            return result;
          },
      .left_unchanged =
          [&](const DeviceRecord& port) {
            if (unworked.contains(&port)) return;
            const Outcome outcome =
                WithInForce(BindingsNotSaved(port, kPersistentReadFailed), kPreviousKeptText);
            output.bXmlOutPut ? refused.Add(outcome.message) : void(Report(outcome));
          }};
  const WalkResult walk = WalkReportPorts(
      ports,
      [&](const DeviceRecord& port) {
        FreePersistentDeviceList();
        int result = storeless.contains(&port) ? kPersistentReadFailed : BindAllTargets(port);
        if (result == kOk) {
          // A port that the store refused to take fails the command as one whose store could
          // not be had, which is the family's failure, not the save's own -1.
          result = saveTargetData(&port);
          if (result == kConfigurationNotSaved) result = kPersistentReadFailed;
        } else {
          // Each port that was not bound says why: a port without targets too, which is no failure.
          const Outcome outcome =
              result == kTargetNotFound ? NoDevicesOn(port) : BindingsRefused(port, result);
          output.bXmlOutPut ? refused.Add(outcome.message) : void(Report(outcome));
        }
        if (result != kOk && result != kTargetNotFound) {
          failure = result;
        }
        return result;
      },
      left);
  document.SetStatus(SummaryOf(walk, refused));
  if (failure != kOk) return EndChangeOfPorts(walk, failure);
  return EndChangeOfPorts(walk, walk.unread.value_or(walk.result));
}

int updateBindingEntriesFromCmdLine(const DeviceRecord* port, bool by_port_name) {
  if (!port) return kAdapterNotFound;
  if (LoadBindings(*port, by_port_name) == kPersistentReadFailed) return kPersistentReadFailed;
  const auto is_present = [&](const TargetItem& item) {
    return FindTargetInTargetListByWWPN(*port, item.port_name) != nullptr;
  };
  if (!AnyOf(bindings.g_cmdtargetitemlist, is_present)) return kNoBinding;
  for (const TargetItem& item : std::exchange(bindings.g_cmdtargetitemlist, {})) {
    if (const int result = AddNewEntryToTargetItemList(item, by_port_name)) return result;
  }
  return kOk;
}

int UpdateBindingEntryWithBootSettings(const DeviceRecord* port, const HBAParamsRecord& settings) {
  if (!port) return kAdapterNotFound;
  const ScopeGuard release(FreeTargetItemList);
  bool by_port_name = true;
  if (const int result = ReadBindType(*port, by_port_name)) return result;
  const int loaded = LoadBindings(*port, by_port_name);
  if (GetTotalTargetInTargetItemList() == 0) return loaded == kOk ? kNoBinding : loaded;

  const Wwn& boot_device = settings.BootSlots.front().port_name;
  if (!settings.EnableSelectableBoot || boot_device == Wwn{}) return loaded;
  const TargetRecord* target = FindTargetInTargetListByWWPN(*port, boot_device);
  if (!target) return loaded;
  TargetItem item = ItemOf(*target);
  item.id = settings.BootTargetId;
  const int result = AddNewEntryToTargetItemList(item, by_port_name);
  return result == kOk ? saveTargetData(port) : result;
}

}  // namespace kavu
