// Where a menu tells its caller to go next. A result of 0 or more is the menu's own.
#pragma once

namespace kavu {

inline constexpr int VUMO_INVALID_INPUT = -1;
inline constexpr int VUMO_NOT_AVAILABLE = -2;
inline constexpr int VUMO_QUIT = -3;  // also at the end of input
inline constexpr int VUMO_RETURN_TO_MAIN_MENU = -4;
inline constexpr int VUMO_RETURN_TO_PREV_MENU = -5;
// What the template and FCoE menus give the host in place of VUMO_RETURN_TO_HOST.
inline constexpr int kMenuClosed = -7;
inline constexpr int VUMO_RETURN_TO_CURR_MENU = -8;
// To the menu that the export opened.
inline constexpr int VUMO_RETURN_TO_SECOND_LEVEL_MENU = -10;
// After an action was carried out or refused.
inline constexpr int VUMO_RETURN_TO_PREV_MENU_AND_SAVE = -14;
inline constexpr int VUMO_RETURN_TO_HOST = -555;

// Main menu or quit: the two codes that every menu passes up.
constexpr bool LeavesAllMenus(int code) {
  return code == VUMO_RETURN_TO_MAIN_MENU || code == VUMO_QUIT;
}
// One of those, or the previous menu.
constexpr bool LeavesMenu(int code) {
  return code == VUMO_RETURN_TO_PREV_MENU || LeavesAllMenus(code);
}
// For the top loop of an export: "previous" and "second level" become `back`.
constexpr int ToHost(int code, int back = VUMO_RETURN_TO_HOST) {
  return code == VUMO_RETURN_TO_PREV_MENU || code == VUMO_RETURN_TO_SECOND_LEVEL_MENU ? back : code;
}

}  // namespace kavu
