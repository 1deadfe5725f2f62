#include "menus/engine/menu.h"

#include "command/unread_reads.h"
#include "frame/input.h"
#include "frame/log.h"
#include "menus/engine/screen.h"

namespace kavu {
namespace {

// The position of the item that has this number on the screen.
std::optional<size_t> FindItem(const Menu& menu, int number) {
  for (size_t index = 0; index < menu.items.size(); ++index) {
    const MenuItem& item = menu.items[index];
    if (item.shown && item.selectable && --number == 0) return index;
  }
  return std::nullopt;
}

std::optional<MenuChoice> Accept(const Menu& menu, int number) {
  const MenuPolicy& policy = menu.policy;
  if (number == kChoicePreviousMenu) return MenuChoice{policy.on_back};
  if (policy.takes_exits && number == kChoiceMainMenu) return MenuChoice{policy.on_main};
  if (policy.takes_exits && number == kChoiceQuit) return MenuChoice{policy.on_quit};
  const std::optional<size_t> index = FindItem(menu, number);
  if (!index) return std::nullopt;
  return MenuChoice{menu.items[*index].value, index};
}

}  // namespace

std::optional<MenuChoice> ChooseOnce(const Menu& menu) {
  if (IsEndOfInput()) return MenuChoice{VUMO_QUIT};
  ShowMenu(menu);
  const int number = VUMO_GetMenuUserInput().value;
  if (IsEndOfInput()) return MenuChoice{VUMO_QUIT};
  if (const auto choice = Accept(menu, number)) return choice;
  const bool silent = number > 0 && static_cast<size_t>(number) <= menu.policy.silent_up_to;
  if (!silent) RefuseSelection(menu.policy.refusal);
  return std::nullopt;
}

MenuChoice Choose(const Menu& menu) {
  while (true) {
    if (const auto choice = ChooseOnce(menu)) return *choice;
  }
}

int MENU_HandleSelection(const Menu& menu, const MenuChoice& choice) {
  if (!choice.index || !menu.items[*choice.index].action) return choice.code;
  MenuTrace("MENU_HandleMenuSelection: executing command %d\n",
            static_cast<int>(*choice.index + 1));
  // Each action is a command of its own: what the screens before it, or an earlier action, could
  // not read is not this action's to name.
  ForgetUnreadReads();
  const int result = menu.items[*choice.index].action();
  MenuTrace("MENU_HandleMenuSelection: return %d\n", result);
  return IsEndOfInput() ? VUMO_QUIT : result;
}

int MENU_Display(const Menu& menu) { return MENU_HandleSelection(menu, Choose(menu)); }

int RunMenu(const Menu& menu, EndsMenu ends) {
  return RunMenu([&] { return menu; }, ends);
}

int RunMenu(const std::function<Menu()>& build, EndsMenu ends) {
  while (true) {
    const Menu menu = build();
    const MenuChoice choice = Choose(menu);
    const int result = MENU_HandleSelection(menu, choice);
    if (!choice.index || IsEndOfInput() || ends(result)) return result;
  }
}

int MENU_BadInputHandler() {
  MenuPrint("This feature is currently not available!\n\n");
  return VUMO_NOT_AVAILABLE;
}

}  // namespace kavu
