#pragma once

#include <cstdint>

namespace trevix {

// The host's own two menus, a list of ports and a port's list of the library's menus. Returns 0
// when the user quits or the input ends.
uint32_t RunMenus();

}  // namespace trevix
