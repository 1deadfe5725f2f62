// Choosing one of a port's targets, or one of their LUNs. A list that shows what a feature holds
// about a target is handed that feature's lookup.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "menus/select/picker.h"

namespace kavu {

// Everything known about each target, and "All Target(s)". Going back gives the second level.
Pick MENU_Display_Select_Targets_For_HBA(DeviceRecord* port, const std::string& title);

// The LUNs of `target`, which the user chooses first when it is null, and "All LUN(s)". kNoLuns
// and "All LUN(s)" come with the target.
Pick MENU_Display_Luns_Via_Targets_in_HBA(DeviceRecord& port, TargetRecord* target);
// The LUNs of every port.
Pick MENU_Display_Select_Luns_From_ALL_HBAS();

// During the read/write buffer test each target says whether it `is_excluded` from the test.
Pick MENU_Display_Select_Targets_to_Diagnostics_For_HBA(
    DeviceRecord& port, const std::function<bool(const TargetRecord&)>& is_excluded = {});

// `speed_of` gives a target's pending or present link speed, in Gbps written as hex digits.
// The last item gives kApplyToTargets.
Pick MENU_Display_Select_Targets_to_Set_Link_Speed(
    DeviceRecord& port, const std::function<uint32_t(const TargetRecord&)>& speed_of);

// The chosen item's number and its name, or a navigation code.
struct DestinationPick {
  int result;
  Wwn name{};
};
// The attached switch and the targets. When the user leaves, the caller drops its destinations.
DestinationPick MENU_Display_Select_Destination_WWN_For_HBA(DeviceRecord& port);

// A choice gives VUMO_RETURN_TO_PREV_MENU and the name; going back gives the second level.
struct NamePick {
  int result;
  std::string name;
};
NamePick MENU_Display_Select_Persistent_LUN_Name_For_HBA(DeviceRecord& port,
                                                         const std::vector<std::string>& names,
                                                         const std::string& title);

}  // namespace kavu
