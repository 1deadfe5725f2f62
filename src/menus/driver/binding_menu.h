#pragma once

namespace kavu {

struct DeviceRecord;

// Showing, making and removing the bindings of a port's targets.
int TargetPersistentBindingMenu(DeviceRecord* port);

// No menu offers the next four.
// Removes every binding of the port, or of every port without one. VUMO_RETURN_TO_SECOND_LEVEL_MENU
// for a port, else VUMO_RETURN_TO_PREV_MENU.
int UnbindAllTargets(const DeviceRecord* port);
// "Unbind a Specific Target" or "Unbind All Targets", with no port chosen.
int UnbindTargetPersistBindingMenu();
// Binds every target of one port after another, until the user leaves the port list.
int AutoConfigureTargetPersistBindingPerHBA();
// A menu that nothing fills: it offers no item, and "previous menu" shows it again.
int SetTargetPersistBindMenu();

}  // namespace kavu
