// The menus that update a configuration table from a file. Only the first has an export.
#pragma once

#include <string>

namespace kavu {

struct DeviceRecord;

// The result of the update; VUMO_RETURN_TO_HOST for "No", going back and a refused file.
int UpdateMpiTableForHost(const DeviceRecord& port, const std::string& path);

// One port, which may be null. kUpdateEnded, or VUMO_RETURN_TO_CURR_MENU without a file name.
int AdapterUpdateFwPreloadTableMenu(const DeviceRecord* port);
int AdapterUpdateFcBoardConfigTableMenu(const DeviceRecord* port);
int AdapterUpdateMPIConfigMenu(const DeviceRecord* port);
int AdapterUpdatePepBoardConfigMenu(const DeviceRecord* port);

// Port after port of the user's choice. Going back gives VUMO_RETURN_TO_SECOND_LEVEL_MENU; the
// first also ends, with VUMO_RETURN_TO_PREV_MENU, when it is given no file name.
int HBAFirmwareTableUpdateMenu();
int HBASerdesTableUpdateMenu();
int CNAMpiConfigUpdateMenu();
// The same, until the user leaves the list of ports.
int HBA_UPDATE_FWAREA_MENU_Display();
int HBA_UPDATE_SERDES_PARAMS_MENU_Display();
int HBA_UPDATE_MPI_CONFIG_MENU_Display();

}  // namespace kavu
