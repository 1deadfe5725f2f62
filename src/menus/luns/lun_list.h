// The menus that lead from a port through its targets to a LUN.
#pragma once

#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;

// Without and with the persistent names. 0 when no port has this name.
int HBATargetLunInfoMenu(const Wwn& wwpn);
int HBAPersistenNamesMenu(const Wwn& wwpn);

// The loop of both. It gives the second level when it cannot go on.
int HBA_LUN_LIST_Display_SelectedSingleHBAsLuns(DeviceRecord& port, bool info_only);

// The targets and LUNs of all ports. No other menu leads here.
int HBA_LUN_LIST_Display_SelectAllHBAs();

}  // namespace kavu
