// The lists of a physical port's virtual ports, and what else the menus about them share.
#pragma once

#include <string>

#include "frame/input.h"
#include "kavu/adapter_entry.h"

namespace kavu {

struct DeviceRecord;

// Results of the lists, besides the navigation codes.
inline constexpr int kNoVports = -25;
inline constexpr int kApplyQoS = -27;
inline constexpr int kNoVportMarked = -30;
inline constexpr int kProceed = -31;

// One choice in the list that marks ports. A positive result asks for the list again.
int MENU_Display_MultiVPorts_Selection(DeviceRecord& port, const std::string& title);

struct VportPick {
  int result;
  AdapterEntry* vport = nullptr;  // only after a choice of one
};
// Its last item goes back; 0 gives the main menu.
VportPick MENU_Display_VPorts_Selection(DeviceRecord& port, const std::string& title);
// The ports that have QoS. Its last item gives kApplyQoS.
VportPick MENU_Display_VPorts_QoS_Selection(DeviceRecord& port, const std::string& title);

// One choice among the names that are proposed for new ports. VUMO_RETURN_TO_CURR_MENU after one
// was edited; kProceed to create them.
int MENU_VPortsDisplayMenu(DeviceRecord& port, const std::string& title);

void SayPortIsFull(const DeviceRecord& port);
void SayInvalidName();

// Asks a question once, in the plain form without a screen. The answer may be any number.
Answer<int> AskPlainYesOrNo(const std::string& question);
Answer<int> AskToRefresh();

}  // namespace kavu
