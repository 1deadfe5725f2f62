/*
 * Lets the user map the FCP or NVMe boot drives of a port. A device picked from the lists becomes
 * a request in g_ZDMBootDeviceList, and the menu's save item turns the queue into a write. An FCP
 * request waits there until the save, while an NVMe request is also merged into the block in
 * memory at once. Both menus run inside EditBootSettings, which owns the record and empties the
 * queue when they return.
 */
#include "menus/boot/drive_menus.h"

#include "frame/format.h"
#include "frame/text.h"
#include "inventory/targets.h"
#include "menus/boot/boot_edit.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/select/boot_devices.h"
#include "nvram/boot/boot_mode.h"
#include "nvram/boot/boot_status.h"
#include "nvram/boot/nvme_devices.h"
#include "nvram/boot/settings.h"
#include "nvram/user_changes.h"
#include "report/value_text.h"

namespace kavu {
namespace {

using Record = HBAParamsRecord;

constexpr MenuPolicy kDrivePolicy{.on_back = VUMO_RETURN_TO_HOST};

int EditDrives(DeviceRecord& port, const std::function<int(Record&)>& menu) {
  // An FCoE port is turned away before its settings are read or the queue is touched.
  if (!isFCOeHBA(port)) return EditBootSettings(port, menu);
  SayFcoeEngineSelected();
  return VUMO_RETURN_TO_PREV_MENU;
}

// Where to go when the lists gave no device, not even the empty one.
int AfterNoPick(const Pick& pick) {
  if (pick.result == kNoLuns) SayAndPause("Selected Target is offine or unconfigured!");
  return LeavesMenu(pick.result) ? pick.result : VUMO_RETURN_TO_CURR_MENU;
}

void QueueClearing(Record& record, uint32_t slot) {
  record.BootSlots[slot] = {};
  // The record has one BootNodeName and one BootTargetId, and they go with slot 0, so a request
  // for another slot carries 0 as its target id.
  if (slot == 0) record.BootNodeName = {};
  AddBootDeviceToDeviceList({}, {}, slot == 0 ? record.BootTargetId : 0, 0, slot, kClearBootSlot);
}

int Menu_ConfigureBootDeviceSelection(DeviceRecord& port, Record& record, uint32_t slot) {
  UpdateUserNVRAMConfig(port, record);
  // Read afresh from the port, so the picker gets the slot as stored there beside the record being
  // edited, which may already differ.
  Record stored;
  GetBootDeviceInfo(port, stored);
  const Pick pick =
      MENU_Display_SelectBootDeviceToConfigure(port, slot, stored.BootSlots[slot], record);
  if (pick.result < 0) return AfterNoPick(pick);
  g_bIsConfigChange = true;
  // No target means that the empty device was picked, which clears the slot. `pick.lun` is read
  // only when there is a target.
  if (const TargetRecord* target = pick.target) {
    AddBootDeviceToDeviceList(target->wwnn(), target->wwpn(), target->target_id(), pick.lun->LunID,
                              slot, kConfigureBootSlot);
    PrintBootDeviceList(g_ZDMBootDeviceList);
  } else {
    QueueClearing(record, slot);
  }
  return VUMO_RETURN_TO_PREV_MENU;
}

Menu FcpDriveMenu(DeviceRecord& port, Record& record) {
  const bool bios = IsBiosBootMode();
  Menu menu{.title = bios ? "Configure BIOS Boot from SAN Drive Mapping"
                          : "Configure UEFI Boot from SAN Drive Mapping",
            .context = WithHBA(&port),
            .policy = kDrivePolicy};
  for (uint32_t slot = 0; slot < (bios ? kBiosBootSlotCount : kBootSlotCount); ++slot) {
    // `slot` is captured by value because the loop variable is gone by the time the item is
    // chosen. The port and the record belong to the caller and must outlive the menu.
    const auto pick = [&, slot] { return Menu_ConfigureBootDeviceSelection(port, record, slot); };
    menu.items.push_back({.text = Format("Boot Drive %u", slot), .action = pick});
  }
  menu.items.push_back(SaveItem(port, record));
  return menu;
}

// Nothing for a target that the port does not list as NVMe storage.
std::optional<BootDeviceEntry> RequestOf(const DeviceRecord& port, const NamespacePick& pick,
                                         uint32_t storage) {
  const TargetRecord* target = pick.device.target;
  if (!target) return BootDeviceEntry{.bootEntry = storage};
  // The empty braces give no request at all, unlike the entry above, which holds only the drive
  // number and stands for the empty device.
  if (!FindNVMeTargetByWWNNAndWWPNInTargetList(port, target->wwnn(), target->wwpn())) return {};
  // The merge takes the rest from the target.
  return BootDeviceEntry{.nodeName = target->wwnn(),
                         .portName = target->wwpn(),
                         .lun = pick.device.lun->NvmeNamespaceId,
                         .bootEntry = storage,
                         .flags = pick.enable,
                         .nqn = kDefaultNqn};
}

int Menu_ConfigureNVMeBootDeviceSelection(DeviceRecord& port, FcNVMeBootParams& block,
                                          uint32_t storage) {
  SetBfsConfigMode(kBootModeNvme);
  const NvmeBootDrive& drive = block.drives[storage];
  const NamespacePick pick = MENU_Display_SelectNVMeBootDeviceToConfigure(
      port, storage, {drive.port_name, drive.namespace_id});
  if (pick.device.result < 0) return AfterNoPick(pick.device);
  g_bIsConfigChange = true;
  // last(1) is the request just added. Earlier ones were merged when they were picked, so going
  // through the whole queue is left to the save.
  if (const auto request = RequestOf(port, pick, storage)) {
    AddNVMeBootDeviceToDeviceList(*request);
    // At once, so that the next screen shows it. A refusal comes up again at the save.
    UpdateNVMeBootDeviceEntryList(port, block, std::span(g_ZDMBootDeviceList).last(1));
  }
  PrintNVMeBootDeviceList(g_ZDMBootDeviceList);
  return VUMO_RETURN_TO_PREV_MENU;
}

std::string StorageText(uint32_t storage, const NvmeBootDrive& drive) {
  // One item text spread over six lines. The controller id is in hexadecimal and the namespace id
  // in decimal, so 16 shows as 10 in the first and as 16 in the second.
  return Format("Storage %u              : %s", storage, EnabledText(drive.flags)) +
         Format("\n\tStorage %u WWPN         : %s", storage, ColonHex(drive.port_name).c_str()) +
         Format("\n\tStorage %u WWNN         : %s", storage, ColonHex(drive.node_name).c_str()) +
         Format("\n\tStorage %u NQN          : %s", storage, ShownText(drive.nqn_text()).c_str()) +
         Format("\n\tStorage %u Controller ID: %x", storage, drive.controller_id) +
         Format("\n\tStorage %u Namespace ID : %u\n", storage, drive.namespace_id);
}

Menu MENU_BuildUefiBfsNvmeDriveMappingMenu(DeviceRecord& port, Record& record,
                                           FcNVMeBootParams& block) {
  const auto configure_switch = [&] {
    SetBfsConfigMode(kBootModeNvme);
    return Menu_ConfigureBootParameters(record, kNvmeSwitch);
  };
  Menu menu{.title = kNvmeDriveMappingTitle, .context = WithHBA(&port), .policy = kDrivePolicy};
  menu.items.push_back(
      {.text = Format("FC NVMe\n\tHost NQN               : %s\n\tHost ID                : %s",
                      block.host_nqn.c_str(), HexText(block.host_id).c_str()),
       .action = configure_switch});
  for (uint32_t storage = 0; storage < kBootSlotCount; ++storage) {
    const auto pick = [&, storage] {
      return Menu_ConfigureNVMeBootDeviceSelection(port, block, storage);
    };
    menu.items.push_back({.text = StorageText(storage, block.drives[storage]), .action = pick});
  }
  menu.items.push_back(SaveItem(port, record, block));
  return menu;
}

}  // namespace

int MENU_BuildBfsFCPDriveMappingMenu(DeviceRecord& port) {
  return EditDrives(port, [&](Record& record) { return RunMenu(FcpDriveMenu(port, record)); });
}

int MENU_BuildBfsNvmeDriveMappingMenu(DeviceRecord& port) {
  return EditDrives(port, [&](Record& record) {
    FcNVMeBootParams block;
    const int status = GetNVMeBootDeviceEntries(port, block);
    // A port without a boot configuration gets the menu too, so that a first one can be made;
    // other failures refuse the edit.
    if (status != kOk && status != kNoBootConfiguration) return RefuseBootEdit(port);
    // RunMenu gets a function that builds the menu, not a finished one, because the item texts are
    // formatted from `block`, which a pick can change. The items also refer to `block`, so it must
    // live until RunMenu returns.
    return RunMenu([&] { return MENU_BuildUefiBfsNvmeDriveMappingMenu(port, record, block); });
  });
}

}  // namespace kavu
