#include "menus/driver/binding_menu.h"

#include "command/state.h"
#include "frame/input.h"
#include "frame/scope_guard.h"
#include "frame/status.h"
#include "inventory/targets.h"
#include "menus/driver/store_access.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "menus/select/ports.h"
#include "persist/binding.h"
#include "persist/binding_report.h"
#include "persist/stored_data.h"
#include "persist/target_ids.h"
#include "persist/unbinding.h"

namespace kavu {
namespace {

constexpr char kTitle[] = "Target Persistent Binding";
constexpr char kNoDevicesLine[] =
    "No devices found. Skipping target persistent binding configuration!\n";

using Save = int (*)(const DeviceRecord* port);

// A change starts from the bind type and the stored bindings; without them there is none.
bool LoadsBindings(const DeviceRecord& port, bool& by_port_name) {
  if (ReadBindType(port, by_port_name) == kOk &&
      LoadBindings(port, by_port_name) != kPersistentReadFailed) {
    return true;
  }
  SayAndPause("%s\n", kStoreUnreadableText);
  return false;
}

int RunAndPause(Save operation, const DeviceRecord& port) {
  operation(&port);
  PressEnter();
  return VUMO_RETURN_TO_PREV_MENU;
}

// Whether the answer must be Yes or No, or anything that leaves a menu counts as No.
enum class Insist { kNo, kYes };

bool WantsToSave(Insist insist) {
  while (!IsEndOfInput()) {
    MenuPrint(
        "\n\tDo you want to save the configuration ?\n\t1: Yes\n\t2: No\n\n\t\tEnter Selection:  ");
    const int answer = VUMO_GetMenuUserInput().value;
    if (answer == kYes || answer == kNo) return answer == kYes;
    const bool back = answer == kChoicePreviousMenu;
    if (insist == Insist::kNo && (back || answer == kChoiceMainMenu || answer == kChoiceQuit))
      break;
    if (!back) RefuseSelection();
  }
  return false;
}

// The port's targets as the binding list has them. Going back offers to `save` that list.
Pick ChooseTarget(DeviceRecord& port, bool by_port_name, Save save) {
  const Pick pick = MENU_Display_Select_Targets_For_PersitentBinding_On_HBA(
      port, ListedBindings().requested, by_port_name, kTitle);
  if (pick.result == VUMO_RETURN_TO_PREV_MENU && WantsToSave(Insist::kNo)) RunAndPause(save, port);
  return pick;
}

constexpr int kSelectMore = 1;
constexpr int kCommit = 2;

// One of those two, or a navigation code.
int AskWhatNext() {
  return MENU_Display({.title = "Target Persistent Binding - FC Port Configuration",
                       .items = {{"Select More", kSelectMore},
                                 {"Commit Changes", kCommit},
                                 {"Cancel", VUMO_RETURN_TO_PREV_MENU}}});
}

// Asks until the target can have the id. False at the end of input.
bool BindToChosenId(const TargetRecord& target, bool by_port_name) {
  const NumberPrompt prompt{.text = "\nEnter Target ID: ",
                            .fallback = -1,
                            .max = kMaxBindableId,
                            .refusal = "Valid target ID is from 0 - 254!"};
  TargetItem item = ItemOf(target);
  while (const auto id = AskNumber(prompt)) {
    item.id = static_cast<uint16_t>(*id);
    if (AddNewEntryToTargetItemList(item, by_port_name) == kOk) return true;
    MenuPrint("Duplicate target ID (%d)!\n", *id);
  }
  return false;
}

int DisplayPersistentBinding(DeviceRecord& port) {
  DisplayTargetPersistBinding(&port);
  PressEnter();
  return VUMO_RETURN_TO_PREV_MENU;
}

int SetTargetPersistentBinding(DeviceRecord& port) {
  if (port.targets().empty()) {
    SayAndPause(kNoDevicesLine);
    return VUMO_RETURN_TO_PREV_MENU;
  }
  if (RefusesStore()) return VUMO_RETURN_TO_PREV_MENU;
  const ScopeGuard release(FreeTargetItemList);
  bool by_port_name = true;
  if (!LoadsBindings(port, by_port_name)) return VUMO_RETURN_TO_PREV_MENU;

  int next = kSelectMore;
  while (next == kSelectMore) {
    const Pick pick = ChooseTarget(port, by_port_name, saveTargetData);
    if (pick.result == kAllBindingsChosen) {
      return RunAndPause(AutoConfigureTargetPersistentBinding, port);
    }
    if (!pick.target) return pick.result;
    if (!BindToChosenId(*pick.target, by_port_name)) return VUMO_QUIT;
    next = AskWhatNext();
  }
  const bool saves =
      next == kCommit || (next == VUMO_RETURN_TO_MAIN_MENU && WantsToSave(Insist::kYes));
  return saves ? RunAndPause(saveTargetData, port) : next;
}

int UnbindSingleTargetMenu(DeviceRecord& port) {
  if (RefusesStore()) return VUMO_RETURN_TO_PREV_MENU;
  const ScopeGuard release(FreeTargetItemList);
  bool by_port_name = true;
  if (!LoadsBindings(port, by_port_name)) return VUMO_RETURN_TO_PREV_MENU;

  int next = kSelectMore;
  while (next == kSelectMore) {
    const Pick pick = ChooseTarget(port, by_port_name, UnbindTargetByNodeName);
    if (pick.result == kNoTargets) SayAndPause(kNoDevicesLine);
    if (pick.result == kAllBindingsChosen) UnbindAllTargets(&port);
    if (!pick.target) {
      if (LeavesMenu(pick.result)) return pick.result;
      command.bPersistentBinding = false;
      return VUMO_RETURN_TO_PREV_MENU;
    }
    if (DeleteEntryInTargetItemList(ItemOf(*pick.target)) != kOk) {
      SayAndPause("Configuration aborted. Selected target is not persistently bound!\n");
      continue;
    }
    while ((next = AskWhatNext()) == kCommit) RunAndPause(UnbindTargetByNodeName, port);
  }
  return next;
}

}  // namespace

int UnbindAllTargets(const DeviceRecord* port) {
  if (RefusesStore()) return VUMO_RETURN_TO_PREV_MENU;
  if (port) {
    UnbindAllTargetsSpecificHBA(port);
  } else {
    UnbindAllTargetsAllHBAs();
  }
  FreeTargetItemList();
  PressEnter();
  return port ? VUMO_RETURN_TO_SECOND_LEVEL_MENU : VUMO_RETURN_TO_PREV_MENU;
}

// Each choice leaves it: both items go back once they are done.
int UnbindTargetPersistBindingMenu() {
  return MENU_Display({
      .title = kTitle,
      // Without a port there is no target to choose from.
      .items = {{"Unbind a Specific Target", VUMO_RETURN_TO_PREV_MENU},
                {.text = "Unbind All Targets", .action = [] { return UnbindAllTargets(nullptr); }}},
      .policy = {.on_back = VUMO_RETURN_TO_MAIN_MENU, .refusal = Refusal::kOwnLine},
  });
}

int SetTargetPersistBindMenu() {
  const Menu set_target_persist{};
  int result = VUMO_RETURN_TO_PREV_MENU;
  while (result == VUMO_RETURN_TO_PREV_MENU) result = MENU_Display(set_target_persist);
  return result;
}

int AutoConfigureTargetPersistBindingPerHBA() {
  while (true) {
    const PortPick pick =
        MENU_Display_Select_HBA_Port("Target Persistent Binding Menu (Auto Configure)");
    if (LeavesAllMenus(pick.result)) return pick.result;
    if (!pick.port) {
      FreeTargetItemList();
      return VUMO_RETURN_TO_SECOND_LEVEL_MENU;
    }
    RunAndPause(AutoConfigureTargetPersistentBinding, *pick.port);
  }
}

int TargetPersistentBindingMenu(DeviceRecord* port) {
  if (!port) return VUMO_RETURN_TO_HOST;
  if (isFCOeHBA(*port)) {
    SayFcoeEngineSelected();
    return VUMO_RETURN_TO_HOST;
  }
  return ToHost(RunMenu({
      .title = kTitle,
      .context = WithHBA(port),
      .items =
          {{.text = "Display Configuration",
            .action = [&] { return DisplayPersistentBinding(*port); }},
           {.text = "Bind Target(s)", .action = [&] { return SetTargetPersistentBinding(*port); }},
           {.text = "Unbind Target(s)", .action = [&] { return UnbindSingleTargetMenu(*port); }}},
  }));
}

}  // namespace kavu
