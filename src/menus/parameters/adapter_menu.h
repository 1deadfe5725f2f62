// A port's NVRAM parameters: showing, changing and restoring them, and loading a template.
#pragma once

namespace kavu {

struct DeviceRecord;

// The question before all of a port's parameters are replaced.
inline constexpr char kParametersWarning[] =
    "Warning:\n\n"
    "\tPlease update the HBA parameters with extreme care.\n"
    "\tIncorrectly updating the HBA parameters may render the HBA inoperable.\n"
    "\tIf you currently have boot device information set up in the HBA\n"
    "\tparameters, updating the HBA Parameters from a file\n"
    "\twill preserve that information.\n\n"
    "\tDo you want to proceed with the operation?";

// "HBA Parameters". Going back gives VUMO_RETURN_TO_HOST, as does a virtual port after the command
// line's refusal; a null port gives VUMO_RETURN_TO_MAIN_MENU.
int HBAParamsMenu(DeviceRecord* port);

// "Configure Parameters". Pending changes are dropped by committing or aborting, by leaving from a
// parameter's own menu, at the end of input and when the port's menus close. Leaving this menu
// itself keeps them for the next visit.
int ConfigHBAParameters(DeviceRecord& port);
// The same for a port that the user chooses first.
int SET_HBA_PARAMS_MENU_Display();

// "HBA Parameter Templates". Going back gives kMenuClosed, as does a virtual port after the command
// line's refusal; a null or unsupported port gives 0.
int HBAParamsTemplatesMenu(DeviceRecord* port);

// These menus need no setting up, and have no form without a port.
inline int SET_HBA_PARAMS_MENU_Init() { return 0; }
inline int HBA_PARAMS_MENU_Init() { return 0; }
inline int HBA_PARAMS_MENU_Display() { return 0; }
inline int HBA_SETTINGS_MENU_Display() { return 0; }

}  // namespace kavu
