// The menus of the remote ports with which no encryption is used.
#pragma once

namespace kavu {

// The list of those ports, read again each time it is shown. Going back gives
// VUMO_RETURN_TO_CURR_MENU.
int MENU_Select_EDif_Group();

}  // namespace kavu
