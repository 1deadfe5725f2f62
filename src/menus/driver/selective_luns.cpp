#include "menus/driver/selective_luns.h"

#include "frame/scope_guard.h"
#include "inventory/targets.h"
#include "menus/driver/store_access.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "persist/lun_masking.h"
#include "persist/lun_report.h"
#include "persist/target_items.h"

namespace kavu {
namespace {

constexpr char kTitle[] = "Selective LUN Mapping";
constexpr char kNotPermittedText[] =
    "Configuration not permitted.\n"
    "Device(s) either not present or not persistently bound (HBA %u!\n";
constexpr char kNotPresentText[] =
    "Device or persistent binding entry not present on selected HBA %u!";

// Reads the port's persistent devices afresh, and tells whether it has any.
bool LoadBoundDevices(const DeviceRecord& port) {
  FreePersistentDeviceList();
  GetPersistentDeviceListSpecificHBA(&port, BindsByPortName(port));
  return PersistentDeviceListCount() > 0;
}

bool RefusesUnboundPort(const DeviceRecord& port) {
  if (LoadBoundDevices(port)) return false;
  SayAndPause(kNotPermittedText, port.instance);
  return true;
}

// A LUN of `target`, or all of them. Without a target the user chooses one first.
Pick ChooseLun(DeviceRecord& port, TargetRecord* target) {
  return MENU_Display_SelectiveLuns_Via_Targets_in_HBA(port, target, ListedBindings(), kTitle);
}

Menu SwitchMenu(DeviceRecord& port, const TargetRecord* target, const LunRecord* lun) {
  return {.title = kTitle,
          .context = WithLUN(&port, target, lun ? std::optional(lun->LunID) : std::nullopt),
          .items = SwitchItems(kEnableLuns, kDisableLuns)};
}

int ViewALun(DeviceRecord& port) {
  Pick pick{LoadBoundDevices(port) ? 0 : kNoTargets};
  while (pick.result != kNoTargets) {
    pick = ChooseLun(port, pick.target);
    if (LeavesMenu(pick.result)) return pick.result;
    if (!pick.target) continue;
    const TargetRecord& target = *pick.target;
    if (pick.lun) {
      retrieveLunDataSpecificTargetSpecificLun(&port, target.wwnn(), target.wwpn(),
                                               pick.lun->LunID);
    } else {
      retrieveLunDataSpecificTarget(&port, target.wwnn(), target.wwpn());
    }
    PressEnter();
  }
  SayAndPause(kNotPresentText, port.instance);
  return VUMO_RETURN_TO_PREV_MENU;
}

int ViewAllLuns(DeviceRecord& port) {
  if (!RefusesUnboundPort(port)) {
    retrieveLunDataAll(&port);
    PressEnter();
  }
  return VUMO_RETURN_TO_PREV_MENU;
}

int DisplayMenu(DeviceRecord& port) {
  return MENU_Display({
      .title = kTitle,
      .context = WithHBA(&port),
      .items = {{.text = "Display current setting of a specific LUN",
                 .action = [&] { return ViewALun(port); }},
                {.text = "Display current setting of all LUNs",
                 .action = [&] { return ViewAllLuns(port); }}},
  });
}

int OfferCommit(DeviceRecord& port) {
  const auto commit = [&] {
    saveLunDataSpecificTargetSpecificLun(&port);
    PressEnter();
    return 0;
  };
  return MENU_Display(
      {.title = "Select more LUN(s)? ",
       .items = {{.text = "Select More"}, {.text = "Commit Changes", .action = commit}}});
}

// Works on one target until the user leaves its list of LUNs, or switches all of them at once.
int EnableDisableThisLun(DeviceRecord& port) {
  if (RefusesUnboundPort(port)) return VUMO_RETURN_TO_PREV_MENU;
  for (Pick pick{}; true;) {
    pick = ChooseLun(port, pick.target);
    if (LeavesMenu(pick.result) || pick.result == kLeftMaskingList) return pick.result;
    if (!pick.target) {
      SayAndPause("No fabric attached devices on selected HBA!");
      return VUMO_RETURN_TO_PREV_MENU;
    }
    const TargetRecord& target = *pick.target;
    const auto choice = ChooseOnce(SwitchMenu(port, &target, pick.lun));
    if (!choice) continue;
    if (LeavesAllMenus(choice->code)) return choice->code;

    if (!choice->index) {
      FreeLunItemList();
    } else if (pick.lun) {
      AddLunItemToList(
          {target.wwnn(), target.wwpn(), pick.lun->LunID, choice->code == kEnableLuns});
      if (const int result = OfferCommit(port); LeavesAllMenus(result)) return result;
    } else {
      saveLunDataSpecificTarget(&port, target.wwnn(), target.wwpn(), choice->code);
      PressEnter();
      return 0;
    }
  }
}

// Requests may gather over several targets, but none outlives this menu.
int ConfigureSpecificLuns(DeviceRecord& port) {
  const ScopeGuard release(FreeLunItemList);
  int result = 0;
  while (!LeavesMenu(result)) result = EnableDisableThisLun(port);
  return result;
}

int EnableDisableAllLuns(DeviceRecord& port) {
  if (RefusesUnboundPort(port)) return VUMO_RETURN_TO_PREV_MENU;
  while (true) {
    const MenuChoice choice = Choose(SwitchMenu(port, nullptr, nullptr));
    if (!choice.index) return choice.code;
    if (saveLunDataAll(&port, choice.code) != 0) MenuPrint("LUN configuration not added!");
    PressEnter();
  }
}

int Selectiveluns_MainMenu(DeviceRecord& port) {
  return RunMenu({
      .title = "Selective LUNs Mapping",
      .context = WithHBA(&port),
      .items = {{.text = "Display Selective LUN Mapping",
                 .action = [&] { return DisplayMenu(port); }},
                {.text = "Configure a specific LUN",
                 .action = [&] { return ConfigureSpecificLuns(port); }},
                {.text = "Configure all LUNs",
                 .action = [&] { return EnableDisableAllLuns(port); }}},
  });
}

int Selectiveluns_SelectHBA(DeviceRecord& port) {
  if (RefusesStore()) return VUMO_RETURN_TO_SECOND_LEVEL_MENU;
  if (isFCOeHBA(port)) {
    SayFcoeEngineSelected();
  } else if (!BindsByPortName(port)) {
    SayAndPause("%s\n", kNeedsBindingByNameText);
  } else if (!RefusesUnboundPort(port)) {
    return Selectiveluns_MainMenu(port);
  }
  return VUMO_RETURN_TO_SECOND_LEVEL_MENU;
}

}  // namespace

int SelectiveLUNsMenu(DeviceRecord* port) {
  if (!port) return VUMO_RETURN_TO_HOST;
  // The lists of targets would take leftover items for this port's bindings.
  FreeTargetItemList();
  const ScopeGuard release(FreePersistentDeviceList);
  return ToHost(Selectiveluns_SelectHBA(*port));
}

}  // namespace kavu
