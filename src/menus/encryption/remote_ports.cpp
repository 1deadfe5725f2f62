/*
 * Lists the remote ports of the configuration and lets the user add, change or delete one.
 * BuildRemotePortsMenu reads the file and makes an item per port; choosing one opens a small menu
 * that carries the port's group and WWPN along as its identity. The edit then reads the file again
 * and checks that identity before changing anything. kLeaveList closes the list.
 */
#include "menus/encryption/remote_ports.h"

#include "frame/format.h"
#include "frame/numbers.h"
#include "frame/text.h"
#include "menus/encryption/editor_frame.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "vport/edif/group_edits.h"
#include "vport/edif/lookup.h"
#include "vport/edif/syntax.h"

namespace kavu {
namespace {

// Leaves room for 23 characters, enough for the 16 hex digits of a WWPN with colons between its
// bytes.
constexpr size_t kWwpnAnswerSize = 24;
// The result of an item that also ends the list of ports.
constexpr int kLeaveList = VUMO_RETURN_TO_CURR_MENU;

// A WWPN as it was typed, or an empty text for an empty line. Nothing at the end of input.
std::optional<std::string> AskWwpn(const TextPrompt& prompt, bool takes_empty) {
  while (const auto answer = AskText(prompt)) {
    // An empty line is either returned or asked again without a message, depending on takes_empty.
    // Other text must parse as a WWN, but is returned as typed.
    if (answer->empty() ? takes_empty : WWNatoi(*answer).has_value()) return answer;
    if (!answer->empty()) MenuPrint("Invalid wwpn input!\n");
  }
  return std::nullopt;
}

int EditWwpn(EDifConfigList& list, const std::string& group, const std::string& wwpn) {
  const EDifPosition position = configSearchGroupEntry(list, group, kWwpnKey, EDifKind::kRemote);
  if (!position) MenuPrint("%s\n", kEDifNotUpdatedText);
  // The group and WWPN come from a menu built on an earlier reading. If the entry no longer holds
  // that WWPN, the edit stops here instead of changing another port. Letter case is ignored, so
  // "AB" matches "ab".
  if (!position || strtolower(list[*position].text()) != strtolower(wwpn)) {
    MenuPrint("%s\n", kEDifNotUpdatedText);
    return kLeaveList;
  }

  // An empty line keeps the present WWPN, and is accepted only for an active entry.
  const auto answer =
      AskWwpn({.text = Format("Enter new wwpn for %s [%s]: ", ShownText(group).c_str(),
                              ShownText(wwpn).c_str())},
              list[*position].active());
  if (!answer) return VUMO_QUIT;
  // Points into answer or wwpn, both of which live until the function returns.
  const char* const typed = answer->empty() ? wwpn.c_str() : answer->c_str();
  if (answer->empty() || SameWord(typed, wwpn)) {
    MenuPrint("Config change not detected (%s)\n", ShownText(typed).c_str());
    return VUMO_RETURN_TO_PREV_MENU;
  }
  // Has to follow the comparison with the present WWPN, which is itself in the list and would be
  // reported as a duplicate.
  if (configFindDuplicateStringValue(list, typed, EDifKind::kRemote)) {
    MenuPrint("Duplicate remote port wwpn (%s)!\n", typed);
    return VUMO_RETURN_TO_PREV_MENU;
  }
  const std::string shown_group = ShownText(group);
  MenuPrint("Setting new wwpn (%s) for %s...\n", typed, shown_group.c_str());
  CommitText(
      list, *position, typed,
      {.success = Format("Config updated successful (%s wwpn=%s)\n", shown_group.c_str(), typed)});
  // CommitText returns nothing and reports its own outcome, so the result is the same whether or
  // not the write worked.
  return kLeaveList;
}

int EDifConfigUpdateRemoteGroupMenu(const std::string& group, const std::string& wwpn) {
  return WithEDifConfig([&](EDifConfigList& list) { return EditWwpn(list, group, wwpn); });
}

int EDifConfigDeleteRemoteGroupMenu(const std::string& group, const std::string& wwpn) {
  const int answer = GetMenuResponseInputFromUser(
      Format("\n\tWarning: You are about to delete selected remote port:\n\t%s [%s]\n\n"
             "\tDo you want to continue?",
             ShownText(group).c_str(), ShownText(wwpn).c_str()));
  // Anything but an explicit yes leaves the file alone.
  return answer == kYes ? DeleteEDifCfgRemotePort(group, wwpn) : kLeaveList;
}

int EDifConfigAddNewRemoteGroupMenu() {
  const auto wwpn =
      AskWwpn({.text = "Enter wwpn of new remote port: ", .size = kWwpnAnswerSize}, true);
  if (!wwpn) return VUMO_QUIT;
  // Here an empty line is the way to back out, and it skips the pause that follows an actual add.
  if (wwpn->empty()) {
    MenuPrint("Command aborted by user\n");
    return kLeaveList;
  }
  MenuPrint("Adding new remote port (wwpn=%s)...\n", wwpn->c_str());
  const int result = AddEDifCfgRemotePort(*wwpn);
  PressEnter();
  return result;
}

int EdifRemoteGroupConfigMenu(const std::string& group, const std::string& wwpn) {
  // The lambdas may capture by reference, since the menu runs to its end inside this call.
  return MENU_Display({
      .title = kEncryptionTitle,
      .items = {{.text = "Modify",
                 .action = [&] { return EDifConfigUpdateRemoteGroupMenu(group, wwpn); }},
                {.text = "Delete",
                 .action = [&] { return EDifConfigDeleteRemoteGroupMenu(group, wwpn); }}},
  });
}

std::vector<MenuItem> PortItems(const EDifConfigList& list) {
  std::vector<MenuItem> items;
  for (const std::string& group : HeadersWith(list, kRemotePrefix)) {
    const EDifPosition position = configSearchGroupEntry(list, group, kWwpnKey, EDifKind::kRemote);
    // A group without a WWPN entry gets no item, as there would be nothing to identify it by.
    if (!position) continue;
    const std::string wwpn = list[*position].text();
    // The asterisk marks an entry that is not active.
    const char* const mark = list[*position].active() ? "" : " *";
    // Captures group and wwpn by copy: both are loop variables, and the list they came from is
    // gone once BuildRemotePortsMenu returns.
    items.push_back(
        {.text = Format("%s [%s]%s", ShownText(group).c_str(), ShownText(wwpn).c_str(), mark),
         .action = [=] { return EdifRemoteGroupConfigMenu(group, wwpn); }});
  }
  return items;
}

// The list is read again each time it is shown, so that it shows what an add or a delete did.
Menu BuildRemotePortsMenu() {
  const EDifConfig config = LoadForMenu();
  Menu menu{.title = kEncryptionTitle, .policy = {.on_back = kLeaveList}};
  // When the file cannot be read the menu still opens, with New Remote Port as its only item.
  if (config) menu.items = PortItems(config.list);
  menu.items.push_back({.text = "New Remote Port", .action = EDifConfigAddNewRemoteGroupMenu});
  return menu;
}

}  // namespace

int MENU_Select_EDif_Group() {
  return RunMenu(BuildRemotePortsMenu, [](int result) { return result == kLeaveList; });
}

}  // namespace kavu
