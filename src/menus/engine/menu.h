// A menu is a value; this is the one runner that shows it, reads an answer and maps it.
// Once input has ended nothing more is shown, and every menu gives VUMO_QUIT whatever its policy.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "menus/engine/navigation.h"

namespace kavu {

inline constexpr char kReturnToPreviousMenu[] = "Return to Previous Menu";

struct MenuItem {
  std::string text;
  int value = 0;                  // the menu's result when the item has no action
  std::function<int()> action;    // else its result is
  bool shown = true;              // a hidden item takes no number
  bool selectable = true;         // false: it is listed, but takes no number
  const char* heading = nullptr;  // printed between two rules above the item
};

enum class ItemStyle {
  kNumbered,          // "    1:\tText"
  kCompact,           // "    1: Text"
  kSelfNumbered,      // the texts carry their numbers; after four blanks
  kSelfNumberedWide,  // after five blanks
  kLastNumbered,      // as kSelfNumbered, but the last item gets its number
};

// How "Invalid selection!" is printed.
enum class Refusal { kInline, kOwnLine, kSilent };

// The results of the answers that are no item.
struct MenuPolicy {
  int on_back = VUMO_RETURN_TO_PREV_MENU;  // 0 or p
  int on_main = VUMO_RETURN_TO_MAIN_MENU;  // 98 or m
  int on_quit = VUMO_QUIT;                 // 99 or ex
  bool takes_exits = true;                 // false: 98 and 99 are refused
  Refusal refusal = Refusal::kInline;
  size_t silent_up_to = 0;  // a number up to this that is no item's is refused without a word
};

// The text between a menu's title and its items, made afresh for each showing. See context.h.
using MenuContext = std::function<std::string()>;

struct Menu {
  std::string title;
  MenuContext context;
  std::vector<MenuItem> items;  // numbered from 1
  ItemStyle style = ItemStyle::kNumbered;
  MenuPolicy policy;
};

struct MenuChoice {
  int code;                     // the item's value, or what the policy says
  std::optional<size_t> index;  // in Menu::items; empty when the user left the menu
};

// Shows the menu until an answer is accepted. Runs no action.
MenuChoice Choose(const Menu& menu);
// One showing and one answer; nothing, after the refusal, when that is not accepted.
std::optional<MenuChoice> ChooseOnce(const Menu& menu);

// The result of the chosen item's action, or else the choice's code.
int MENU_HandleSelection(const Menu& menu, const MenuChoice& choice);
// Choose, and then that.
int MENU_Display(const Menu& menu);

// Runs choice after choice, until the user leaves the menu or an item gives a result that `ends`.
using EndsMenu = bool (*)(int result);
int RunMenu(const Menu& menu, EndsMenu ends = LeavesAllMenus);
// The same for a menu whose items change: it is built anew after each action.
int RunMenu(const std::function<Menu()>& build, EndsMenu ends = LeavesAllMenus);

// The item that ends many menus.
inline MenuItem BackItem(int code = VUMO_RETURN_TO_PREV_MENU) {
  return {.text = kReturnToPreviousMenu, .value = code};
}

// The action of an item that is listed but does nothing: says so and gives VUMO_NOT_AVAILABLE.
int MENU_BadInputHandler();

}  // namespace kavu
