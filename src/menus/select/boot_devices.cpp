#include "menus/select/boot_devices.h"

#include "frame/format.h"
#include "frame/input.h"
#include "frame/log.h"
#include "frame/text.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/target_text.h"
#include "nvram/boot/boot_mode.h"
#include "report/lines.h"
#include "report/port_walk.h"

namespace kavu {
namespace {

constexpr char kConfigureBootDevices[] = "Configure Boot Devices";
// Only the primary slot and the first three alternates have their boot LUN marked.
constexpr uint32_t kMarkedSlots = 4;
constexpr uint32_t kFirstNamespace = 1;

// A target that is offline is not offered, but named in its state, so that the list does not seem
// to have lost it: "Target <port name> is offline."
std::string OfflineNote(const DeviceRecord& port,
                        const std::function<bool(const TargetRecord&)>& of_kind) {
  std::string note;
  for (const TargetRecord& target : port.targets()) {
    if (target.online() || !of_kind(target)) continue;
    note += Format("Target %s is offline.\n", ColonHex(target.wwpn()).c_str());
  }
  return note.empty() ? note : note + '\n';
}

// The targets and, after them, the item that clears the slot; those of the kind that are offline
// are named above them.
Pick PickTargetOrNone(DeviceRecord& port, const char* title, const std::vector<PickEntry>& entries,
                      const std::string& none, const std::string& offline) {
  return PickAmong({.title = title,
                    .context = [context = WithHBA(&port), offline] { return context() + offline; },
                    .extras = {{none, static_cast<int>(entries.size())}}},
                   entries);
}

Pick PickBootLun(DeviceRecord& port, TargetRecord& target, const char* title,
                 const std::function<std::string(const LunRecord&)>& describe) {
  if (RefusesUnreadLuns(port, target)) return {VUMO_RETURN_TO_CURR_MENU};
  const Pick pick = PickLun(port, target, {.title = title, .context = WithHBA(&port)}, describe);
  return pick.result == kNoLuns ? Pick{kNoLuns, &target} : pick;
}

std::string DriveLines(uint32_t slot, const Wwn& name, uint16_t lun) {
  return Format("\n\t  Drive %u WWPN: %s\n\t  LUN: %u", slot < kBootSlotVariables.size() ? slot : 0,
                ColonHex(name).c_str(), lun);
}

// Without `info` its values are Unknown.
std::string StorageLines(uint32_t storage, const Wwn& name,
                         const std::optional<zdm::NvmeTargetInfo>& info) {
  const std::string nqn = info ? ShownText(DeviceText(info->nqn)) : kUnknownText;
  const std::string controller = info ? Format("%x", info->controller_id) : kUnknownText;
  return Format("\n\t  Storage %d WWPN         : %s", storage, ColonHex(name).c_str()) +
         Format("\n\t  Storage %d NQN          : %s", storage, nqn.c_str()) +
         Format("\n\t  Storage %d Controller ID: %s", storage, controller.c_str());
}

// Whatever its state: a target of the kind that the boot mode maps.
bool OfTheBootMode(const TargetRecord& target) {
  const uint8_t type = target.DiscTargetProperty.target_type;
  if (GetBfsConfigMode() == kBootModeBios) {
    return !(target.has_nvme_info() && type == zdm::kTargetTypeNvme);
  }
  return target.has_nvme_info() || type != zdm::kTargetTypeFcp;
}

bool SuitsBootMode(const TargetRecord& target) { return target.online() && OfTheBootMode(target); }

}  // namespace

Pick MENU_Display_Select_Targets_For_Boot_Device_On_HBA(DeviceRecord& port, uint32_t slot,
                                                        const BootSlot& stored) {
  if (RefusesUnreadTargets(port)) return {VUMO_RETURN_TO_CURR_MENU};
  // Like every target list; the empty device is offered only beside targets that are offline.
  if (port.targets().empty()) return {kNoTargets};
  const auto describe = [&](const TargetRecord& target) {
    const bool current = target.wwpn() == stored.port_name;
    const uint16_t first_lun = target.luns.empty() ? 0 : target.luns.front().LunID;
    return MarkedIf(current, TargetTypeWord(target)) +
           DriveLines(slot, target.wwpn(), current ? stored.lun : first_lun);
  };
  // An NVMe target whose NVMe information could not be read is still no FCP target.
  const auto fcp = [](const TargetRecord& target) { return !target.is_nvme(); };
  const auto online_fcp = [&](const TargetRecord& target) {
    return target.online() && fcp(target);
  };
  const char* title = GetBfsConfigMode() == kBootModeBios ? "Boot from SAN BIOS Drive Mapping"
                                                          : "Boot from SAN UEFI FCP Drive Mapping";
  return PickTargetOrNone(port, title, TargetEntries(port, describe, online_fcp),
                          "Device " + DriveLines(slot, {}, 0), OfflineNote(port, fcp));
}

Pick MENU_Display_SelectBootDeviceToConfigure(DeviceRecord& port, uint32_t slot,
                                              const BootSlot& stored,
                                              const HBAParamsRecord& edited) {
  const Pick first = MENU_Display_Select_Targets_For_Boot_Device_On_HBA(port, slot, stored);
  if (!first.target) return first;
  const bool boots =
      slot < kMarkedSlots && edited.BootSlots[slot].port_name == first.target->wwpn();
  const Pick pick = PickBootLun(port, *first.target, kConfigureBootDevices, [&](const auto& lun) {
    const bool marked = boots && lun.LunID == edited.BootSlots[slot].lun;
    return Format(marked ? "LUN: %d (boot)" : "LUN: %d", lun.LunID);
  });
  if (pick.lun) MenuTrace("Selected LUN ID=%d\n", pick.lun->LunID);
  return pick;
}

Pick MENU_Display_Select_NVMeTargets(DeviceRecord& port, uint32_t storage) {
  if (RefusesUnreadTargets(port)) return {VUMO_RETURN_TO_CURR_MENU};
  // Storage whose NVMe information could not be read is not described as if it were; a pick of it
  // is refused, and of it alone.
  const auto describe = [&](const TargetRecord& target) {
    return TargetTypeWord(target) + StorageLines(storage, target.wwpn(),
                                                 target.nvme_info_unread()
                                                     ? std::nullopt
                                                     : std::optional(target.NvmeTargetInfo));
  };
  return PickTargetOrNone(port, kConfigureBootDevices, TargetEntries(port, describe, SuitsBootMode),
                          "Delete Boot Device" + StorageLines(storage, {}, zdm::NvmeTargetInfo{}),
                          OfflineNote(port, OfTheBootMode));
}

NamespacePick MENU_Display_SelectNVMeBootDeviceToConfigure(DeviceRecord& port, uint32_t storage,
                                                           const BootNamespace& current) {
  const Pick first = MENU_Display_Select_NVMeTargets(port, storage);
  if (!first.target) return {first};
  const uint32_t boot_id = current.port_name == first.target->wwpn() ? current.id : kFirstNamespace;
  const Pick pick = PickBootLun(
      port, *first.target, "Boot from SAN UEFI NVMe Drive Mapping", [&](const LunRecord& lun) {
        const uint32_t id = lun.NvmeNamespaceId;
        return Format(id == boot_id ? "Namespace ID: %u (Boot)" : "Namespace ID: %u ", id);
      });
  if (!pick.lun) return {pick};
  const int answer = GetConfirmation(
      "\n\tEnable this NVMe storage device so it can be mapped by the UEFI FC driver?");
  if (IsEndOfInput()) return {{VUMO_QUIT}};
  return {pick, answer == kYes};
}

}  // namespace kavu
