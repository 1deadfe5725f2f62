// The menu or prompt of each parameter. A choice becomes a pending change in a user table;
// nothing reaches the adapter from here. Each gives VUMO_RETURN_TO_CURR_MENU unless the user
// leaves for the main menu or quits.
#pragma once

#include <vector>

#include "menus/engine/menu.h"
#include "nvram/parameters.h"

namespace kavu {

// An item for each parameter of the port's chip. `record` is what the adapter holds; it and the
// port must outlive the items.
std::vector<MenuItem> ParameterItems(DeviceRecord& port, const HBAParamsRecord& record);

// The VLAN of a converged port's primary FCF, and whether it is used.
int PrimaryFCFVlanIdMenu(DeviceRecord& port);
int EnablePrimaryFCFVlanIdMenu(DeviceRecord& port);

}  // namespace kavu
