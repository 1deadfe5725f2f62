#include "menus/luns/persistent_names.h"

#include "command/state.h"
#include "frame/input.h"
#include "frame/scope_guard.h"
#include "frame/text.h"
#include "info/targets/udev_names.h"
#include "info/targets/udev_requests.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "menus/select/targets.h"
#include "report/lines.h"
#include "report/lun_block.h"
#include "report/target_text.h"

namespace kavu {
namespace {

constexpr char kTitle[] = "Persistent Names";
constexpr int kNameSize = kMaxUdevNameLength + 1;

// The result of an action after which the names menu comes again.
constexpr int kAgain = 0;

void ShowBetweenRules(const DeviceRecord& port, const TargetRecord& target, const LunRecord& lun) {
  PrintRule(kBlockRuleWidth);
  DisplayLunInfo(port, target, lun, LunDetail::kBrief);
  PrintRule(kBlockRuleWidth);
}

int ShowNames(const DeviceRecord& port, const TargetRecord& target, const LunRecord& lun) {
  DisplayLunInfo(port, target, lun, LunDetail::kBrief);
  PrintUdevNameList();
  PressEnter();
  return kAgain;
}

int AddName(const DeviceRecord& port, const TargetRecord& target, const LunRecord& lun) {
  const uint16_t target_id = target.target_id();
  ShowBetweenRules(port, target, lun);
  if (PromptForPersistentNames(target_id, lun.LunID)) {
    SetUDevPersistentLunName(port);
    PressEnter();
  }
  return VUMO_RETURN_TO_CURR_MENU;
}

int DeleteName(DeviceRecord& port, const TargetRecord& target, const LunRecord& lun) {
  const uint16_t target_id = target.target_id();
  std::vector<std::string> names;
  for (const UdevNameEntry& entry : GetUdevNameList()) names.push_back(entry.name);
  const NamePick pick = MENU_Display_Select_Persistent_LUN_Name_For_HBA(port, names, kTitle);
  if (LeavesAllMenus(pick.result)) return pick.result;
  if (pick.result == kNoPersistentNames) MenuPrint("Current LUN has no persistent name!\n");
  if (pick.name.empty()) return kAgain;

  ShowBetweenRules(port, target, lun);
  MenuPrint("Persistent LUN Name               : %s\n", ShownText(pick.name).c_str());
  CreateUDevTargetLunList(target_id, lun.LunID, pick.name);
  DeleteUDevPersistentLunName(port, pick.name);
  PressEnter();
  return kAgain;
}

// One showing, with the names as the driver has them now.
int OfferNames(DeviceRecord& port, const TargetRecord& target, const LunRecord& lun) {
  const uint16_t target_id = target.target_id();
  std::string names;
  if (GetUdevLunName(port, target_id, lun.LunID, names) != kOk) {
    SayAndPause("Unable to query persistent LUN name!\n");
    return VUMO_RETURN_TO_SECOND_LEVEL_MENU;
  }
  const ScopeGuard forget_names(FreeUdevNameList);
  const bool named = BuildUDevNameList(target_id, lun.LunID, names) == kOk;
  return MENU_Display({
      .title = kTitle,
      .context = WithHBA(&port),
      .items = {{.text = "Info",
                 .action = [&] { return ShowNames(port, target, lun); },
                 .shown = named},
                {.text = "Add", .action = [&] { return AddName(port, target, lun); }},
                {.text = "Delete",
                 .action = [&] { return DeleteName(port, target, lun); },
                 .shown = named}},
      .policy = {.on_back = VUMO_RETURN_TO_CURR_MENU, .refusal = Refusal::kOwnLine},
  });
}

}  // namespace

int PersistentNamesMenu(DeviceRecord& port, const TargetRecord& target, const LunRecord& lun) {
  // A LUN picked from a list that was not read whole may be another than the user meant.
  if (RefusesUnreadLuns(port, target)) return VUMO_RETURN_TO_PREV_MENU;
  if (!IsSupportedUDevLunType(lun)) {
    SayAndPause("%s", UnsupportedUdevLun(target.target_id(), lun.LunID).message.c_str());
    return VUMO_RETURN_TO_PREV_MENU;
  }
  int result = kAgain;
  while (result == kAgain) result = OfferNames(port, target, lun);
  return result;
}

std::optional<std::string> PromptForPersistentNames(uint16_t target_id, uint16_t lun_id,
                                                    bool abort_on_empty) {
  while (true) {
    const auto [status, name] = VUMO_GetDefaultString(kNameSize, "Enter new persistent LUN name: ");
    if (IsEndOfInput()) return std::nullopt;
    if (status == kInputRefused) {
      MenuPrint("Udev persistent device name can not exceed %d characters!\n", kNameSize);
    } else if (status == kInputEmpty && abort_on_empty) {
      SayNoChanges();
      return std::nullopt;
    } else if (name.empty() || ValidateUdevLUNNames(name) != UdevNameFault::kNone) {
      MenuPrint("%s\n", kUdevNameRulesText);
    } else if (CheckDuplicateExistingUdevNames(name) != kOk) {
      MenuPrint("The LUN name %s already exist\n", name.c_str());
    } else {
      CreateUDevTargetLunList(target_id, lun_id, name);
      return name;
    }
  }
}

}  // namespace kavu
