// The utility menu of a Tolva FCoE engine, and what its items open.
#pragma once

#include "menus/engine/menu.h"

namespace kavu {

struct DeviceRecord;

// Offers the reset of an engine, and a second item for a converged port's bridging.
inline constexpr char kFcoeResetKey[] = "node.tolva.reset.fcoe.enable";
inline constexpr char kFcoeUtilitiesTitle[] = "FCoE Utilities";

// In the engine's menus 0 leads to the main menu, and the last item goes back.
inline constexpr MenuPolicy kEngineMenuPolicy = {.on_back = VUMO_RETURN_TO_MAIN_MENU};

// "FCoE Utilities", without its last item.
Menu BuildTolvaUtilityMenu(DeviceRecord& port);
// That menu for an engine that the user chooses first, and again after an item refused it.
int Tolva_Utility_Menu_Display();

// Both ask for a confirmation, and give any answer but Yes as their result.
int TolvaFirmwareUpdateMenu(DeviceRecord& port);
int TolvaResetChipMenu(DeviceRecord& port);
// Going back gives VUMO_RETURN_TO_SECOND_LEVEL_MENU.
int TolvaMonitoringMenu(DeviceRecord& port);
// Going back gives VUMO_RETURN_TO_CURR_MENU.
int TolvaLogsMenu(DeviceRecord& port);
// The result is that of the command.
int TolvaPanicLogMenu(DeviceRecord& port);

// An item that runs `open` for the port.
MenuItem PortItem(const char* text, DeviceRecord& port, int (*open)(DeviceRecord&),
                  bool shown = true);
// `result`, after the pause.
int AfterPause(int result);
// Runs `menu`, with a last item that gives `back`, until the user takes that or leaves all menus.
int RunUntilBack(Menu menu, int back);

}  // namespace kavu
