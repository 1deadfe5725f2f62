#include "menus/luns/lun_list.h"

#include "info/targets/lun_report.h"
#include "info/targets/target_report.h"
#include "info/targets/udev_names.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "menus/luns/persistent_names.h"
#include "menus/select/targets.h"
#include "report/lun_block.h"
#include "report/port_walk.h"

namespace kavu {
namespace {

constexpr char kNoDevicesText[] = "No fabric attached devices on selected HBA!\n";

int ShowLun(const DeviceRecord& port, const TargetRecord& target, const LunRecord& lun) {
  DisplayLunList(port, target, lun);
  PressEnter();
  return VUMO_RETURN_TO_CURR_MENU;
}

int LunMenu(DeviceRecord& port, const TargetRecord& target, const LunRecord& lun) {
  const Menu menu{
      .title = "Storage LUN List",
      .context = WithHBA(&port),
      .items = {{.text = "Information", .action = [&] { return ShowLun(port, target, lun); }},
                {.text = "Persistent Names",
                 .action = [&] { return PersistentNamesMenu(port, target, lun); }}},
  };
  return RunMenu(menu, [](int result) { return result != VUMO_RETURN_TO_CURR_MENU; });
}

// What was chosen is not a LUN.
void ShowOtherChoice(const DeviceRecord& port, const Pick& pick) {
  // A target whose LUNs could not all be listed is not known to have none.
  if (pick.result == kNoLuns) {
    if (const auto unread = UnreadLuns(port, *pick.target)) {
      Report(*unread);
    } else {
      MenuPrint("Selected device is offline or unconfigured!\n");
    }
  }
  if (pick.result == kAllTargetsChosen) {
    DisplayHBATargetInfoByDevWWPN(port.wwpn(), TargetDetail::kFull);
    PressEnter();
  }
  if (pick.result == kAllLunsChosen) {
    DisplayTargetLunList(port, *pick.target);
    PressEnter();
  }
}

int RunForHost(const Wwn& wwpn, bool info_only) {
  DeviceRecord* const port = FindPortOrReport(wwpn);
  if (port == nullptr) return 0;
  if (isFCOeHBA(*port)) {
    SayFcoeEngineSelected();
    return VUMO_RETURN_TO_HOST;
  }
  return ToHost(HBA_LUN_LIST_Display_SelectedSingleHBAsLuns(*port, info_only));
}

// This menu has no port whose targets it could list.
int IndividualTarget() {
  SayAndPause(kNoDevicesText);
  return VUMO_RETURN_TO_CURR_MENU;
}

int IndividualLun() {
  while (true) {
    const Pick pick = MENU_Display_Select_Luns_From_ALL_HBAS();
    if (pick.result == VUMO_RETURN_TO_MAIN_MENU) return VUMO_RETURN_TO_PREV_MENU;
    if (pick.result == kNoLuns) SayAndPause(kNoDevicesText);
    if (pick.lun == nullptr) return VUMO_RETURN_TO_CURR_MENU;
    DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetPortID(
        pick.port->instance, pick.target->port_id(), pick.lun->LunID);
    PressEnter();
    if (pick.result == 1) return VUMO_RETURN_TO_CURR_MENU;  // there is no other LUN to choose
  }
}

int AllLuns() {
  DisplayALLHBAsAllTargetsAllLuns();
  return VUMO_RETURN_TO_CURR_MENU;
}

}  // namespace

int HBATargetLunInfoMenu(const Wwn& wwpn) { return RunForHost(wwpn, true); }

int HBAPersistenNamesMenu(const Wwn& wwpn) { return RunForHost(wwpn, false); }

int HBA_LUN_LIST_Display_SelectedSingleHBAsLuns(DeviceRecord& port, bool info_only) {
  if (isFCOeHBA(port)) {
    MenuPrint("FCoE Engine port selected!");
    return VUMO_RETURN_TO_SECOND_LEVEL_MENU;
  }
  const bool offers_names = !info_only && !UdevSupport().failed;
  for (TargetRecord* target = nullptr;;) {
    const Pick pick = MENU_Display_Luns_Via_Targets_in_HBA(port, target);
    if (LeavesMenu(pick.result)) return pick.result;
    if (pick.result == kNoTargets) {
      MenuPrint(kNoDevicesText);
      return VUMO_RETURN_TO_SECOND_LEVEL_MENU;
    }

    // After a target without LUNs the user chooses another.
    target = pick.result == kNoLuns ? nullptr : pick.target;
    if (pick.lun == nullptr) {
      ShowOtherChoice(port, pick);
    } else if (!offers_names) {
      ShowLun(port, *pick.target, *pick.lun);
    } else if (LunMenu(port, *target, *pick.lun) == VUMO_RETURN_TO_SECOND_LEVEL_MENU) {
      // Any other way out of that menu, main menu and quit too, leads back to the LUNs.
      return VUMO_RETURN_TO_SECOND_LEVEL_MENU;
    }
  }
}

int HBA_LUN_LIST_Display_SelectAllHBAs() {
  const Menu menu{
      .title = "Storage Device List",
      .items = {{.text = "Individual Target", .action = IndividualTarget},
                {.text = "Individual LUN", .action = IndividualLun},
                {.text = "All Target(s)",
                 .action = [] { return DisplayAllHBATargetInfo(TargetDetail::kFull); }},
                {.text = "All LUN(s)", .action = AllLuns}},
      .policy = {.takes_exits = false},
  };
  return RunMenu(menu, LeavesMenu);
}

}  // namespace kavu
