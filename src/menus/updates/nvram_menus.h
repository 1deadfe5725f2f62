// The menus that load NVRAM parameters from a file or an OEM's template. No export opens them.
#pragma once

namespace kavu {

struct DeviceRecord;

// The result of the update; VUMO_RETURN_TO_CURR_MENU when it does not come to that.
int AdapterPortNvramUpdateMenu(DeviceRecord* port);
// Template after template. VUMO_RETURN_TO_CURR_MENU for a null or a virtual port.
int AdapterPortNvramTemplatesUpdateMenu(DeviceRecord* port);

// One file for every port that it suits. Always VUMO_RETURN_TO_PREV_MENU.
int HBA_UPDATE_NVRAM_SelectAllHbas();

// Port after port of the user's choice. An unreadable file ends the first with 0, and an
// unsupported adapter the second.
int HBA_UPDATE_NVRAM_SelectHBAs();
int HBA_UPDATE_PARAMETERS_TEMPLATES_SelectHBAs();
// The same, until the user leaves. Going back gives VUMO_RETURN_TO_SECOND_LEVEL_MENU.
int HBA_UPDATE_NVRAM_MENU_Display();
int HBA_UPDATE_PARAMETERS_TEMPLATES_MENU_Display();

// These menus need no setting up.
inline int HBA_UPDATE_NVRAM_MENU_Init() { return 0; }

}  // namespace kavu
