// The settings of a Tolva FCoE engine. A choice is pending in User_TolvaParam_Entry until it is
// saved; leaving the editing menu drops it.
#pragma once

namespace kavu {

struct DeviceRecord;
struct TolvaParams;

// "FCoE Parameters": displaying or changing a chip port's settings, until the user leaves.
int MENU_Tolva_Parameters(DeviceRecord& port);
// The chip port, counted from 0 or from 1; VUMO_RETURN_TO_SECOND_LEVEL_MENU for going back.
int TolvaPortSelectionTypeMenu(DeviceRecord& port, bool one_based);
// The editing menu. Saving, like going back, gives VUMO_RETURN_TO_PREV_MENU.
int ConfigTolvaParametersMenu(DeviceRecord& port, int chip_port);

// An editing menu with every item, whatever the settings offer.
int TolvaParamsActionMenu(DeviceRecord& port, TolvaParams& params, int chip_port);
// Makes the chip port itself a pending choice.
int TolvaPortSelectionMenu(const TolvaParams& params);

}  // namespace kavu
