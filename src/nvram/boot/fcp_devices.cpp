/*
 * Tells what a request for a boot device would change in a port's decoded settings, and merges
 * requests into them. The search functions only compare; the update functions change the record in
 * memory and leave writing it to the caller. Updates take the requests in order and stop at the
 * first refusal, with the earlier ones already merged. The host type and, for lists, the boot mode
 * decide which switches change along with the slots.
 */
#include "nvram/boot/fcp_devices.h"

#include "frame/host_type.h"
#include "inventory/targets.h"
#include "nvram/boot/boot_mode.h"
#include "nvram/boot/boot_status.h"
#include "report/target_text.h"

namespace kavu {
namespace {

using Record = HBAParamsRecord;
static_assert(kBootSlotVariables.size() == kBootSlotCount);

// A target that is not discovered may be there at the next boot, so nothing is held against it.
// A LUN that its target does not list may be one that could not be read.
Outcome CheckTarget(const DeviceRecord& port, TargetRecord* target, const BootDeviceEntry& request,
                    bool takes_nvme) {
  if (!target) return {};
  // The list form takes NVMe targets in any mode but BIOS; the form for the primary slot refuses
  // them in every mode.
  if (target->has_nvme_info() && !takes_nvme) {
    return Failure(kNvmeTargetInBiosMode, "Configuring BFS for NVMe over Fabric is not supported!");
  }
  // Whether it is NVMe storage could not be read, and decides what it may boot as.
  if (target->nvme_info_unread()) return *UnreadLunsOf(port, *target);
  if (FindLunInLunList(*target, static_cast<uint16_t>(request.lun))) return {};
  return MissingButUnread(port, target)
      .value_or(Failure(kLunNotFound, "Configuration aborted. Invalid LUN number!"));
}

// The record holds a node name and target id for slot 0 alone; for the other slots those two parts
// of the request are dropped.
void FillSlot(Record& record, uint32_t slot, const BootDeviceEntry& request) {
  record.BootSlots[slot] = {request.portName, static_cast<uint16_t>(request.lun)};
  if (slot != 0) return;
  record.BootNodeName = request.nodeName;
  record.BootTargetId = static_cast<uint16_t>(request.targetId);
}

void ClearEfiBootDevice(Record& record) {
  ClearPrimaryBootDevice(record);
  record.ForceWorldLogin = 0;
}

// `request` is a copy, so blanking its node name leaves the caller's list alone. On an IA64 host
// the primary slot is cleared, whichever slot the request names.
void ClearSlot(Record& record, BootDeviceEntry request) {
  request.nodeName = {};
  if (g_bIsIA64Host) {
    ClearEfiBootDevice(record);
  } else if (request.has_slot()) {
    FillSlot(record, request.bootEntry, request);
  }
}

// Makes the primary slot the request's, with neither LUN nor target id.
void NamePrimaryDevice(Record& record, const BootDeviceEntry& request) {
  FillSlot(record, 0, {.nodeName = request.nodeName, .portName = request.portName});
}

// Off IA64 there are three cases: a request with a node name fills the slot and turns the BIOS on;
// a clearing one keeps just its port name and leaves the BIOS on if selectable boot was on;
// otherwise it empties the slot and turns the BIOS off. On IA64 the BIOS switches stay as they
// are.
void MergeIntoPrimarySlot(Record& record, const BootDeviceEntry& request, bool was_selectable) {
  const bool clears = request.nodeName == Wwn{};
  if (g_bIsIA64Host) {
    ClearEfiBootDevice(record);
    if (!clears) NamePrimaryDevice(record, request);
    return;
  }
  if (!clears) {
    FillSlot(record, 0, request);
  } else if (was_selectable) {
    NamePrimaryDevice(record, request);
  } else {
    ClearPrimaryBootDevice(record);
  }
  SetBiosBoot(record, !clears || was_selectable);
}

}  // namespace

BootChange SearchBootDeviceEntryList(const HBAParamsRecord& record, BootRequests list) {
  using enum BootChange;
  const BootDeviceEntry* request = FirstBootRequest(list);
  if (!request) return kRemove;
  const BootSlot& slot = record.BootSlots[request->bootEntry];
  const bool configures = request->option != kClearBootSlot;
  const bool selectable = record.EnableSelectableBoot != 0;
  if (slot.port_name == Wwn{}) {
    if (!request->clears()) return selectable && !g_bIsIA64Host ? kReplace : kAdd;
    return configures && (!g_bIsIA64Host || record.EnableSelectiveLogin) ? kAdd : kRemove;
  }
  // From here the slot is in use. Node name and target id do not count: if it holds LUN 3, the
  // same port name with LUN 5 is a replacement, and with LUN 3 a repeat.
  if (request->clears()) return selectable ? kReplace : kRemove;
  if (slot.port_name != request->portName || slot.lun != request->lun) return kReplace;
  return configures ? kRepeat : kRemove;
}

Outcome UpdateBootDeviceEntryList(const DeviceRecord& port, HBAParamsRecord& record,
                                  BootRequests list) {
  const bool uefi = !IsBiosBootMode();
  for (const BootDeviceEntry& request : list) {
    if (request.clears()) {
      ClearSlot(record, request);
      continue;
    }
    TargetRecord* target = FindTargetInTargetListByWWPN(port, request.portName);
    if (Outcome refusal = CheckTarget(port, target, request, uefi); refusal.failed) return refusal;
    if (request.has_slot()) FillSlot(record, request.bootEntry, request);
    // IA64 hosts get their login switches with each device that is set. Elsewhere selectable boot
    // is turned on only for a discovered target without NVMe, and only if the BIOS is enabled; an
    // undiscovered target changes no switch.
    if (g_bIsIA64Host) {
      record.EnableSelectiveLogin = 1;
      record.EnableSelectiveLUN = 1;
      record.ForceWorldLogin = 0;
    } else if (uefi && !record.DisableBIOS && target && !target->has_nvme_info()) {
      record.EnableSelectableBoot = 1;
    }
  }
  return {};
}

BootChange SearchBootDeviceEntries(const HBAParamsRecord& record, const BootDeviceEntry& request) {
  using enum BootChange;
  const BootSlot& slot = record.BootSlots[0];
  if (slot.port_name != Wwn{}) {
    // Here the target id counts too, unlike in the list form.
    const bool same = slot.port_name == request.portName && slot.lun == request.lun &&
                      record.BootTargetId == request.targetId;
    return same ? kRepeat : kReplace;
  }
  if (g_bIsIA64Host) return !request.clears() || record.EnableSelectiveLogin ? kAdd : kRemove;
  if (!record.EnableSelectableBoot) return kRemove;
  return request.clears() ? kAdd : kReplace;
}

Outcome UpdateBootDeviceEntries(const DeviceRecord& port, HBAParamsRecord& record,
                                BootRequests list) {
  // Read before the loop, because each merge may rewrite this switch and a later request would
  // then see the result of an earlier one.
  const bool was_selectable = record.EnableSelectableBoot != 0;
  for (const BootDeviceEntry& request : list) {
    // A clearing request skips the lookup, so the state of a target cannot refuse it.
    TargetRecord* target =
        request.nodeName == Wwn{} ? nullptr : FindTargetInTargetListByWWPN(port, request.portName);
    if (Outcome refusal = CheckTarget(port, target, request, false); refusal.failed) {
      return refusal;
    }
    MergeIntoPrimarySlot(record, request, was_selectable);
  }
  return {};
}

void ClearPrimaryBootDevice(HBAParamsRecord& record) { FillSlot(record, 0, {}); }

void SetBiosBoot(HBAParamsRecord& record, bool on) {
  record.DisableBIOS = !on;
  record.EnableSelectableBoot = on;
}

}  // namespace kavu
