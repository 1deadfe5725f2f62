// The target and LUN lists of the binding and masking menus, which show each target's binding.
// Listing a bound target gives its record the bound id.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "menus/select/picker.h"

namespace kavu {

inline constexpr char kNeedsBindingByNameText[] =
    "Configuration not permitted. Current binding option\n"
    "does not support Selective LUN operation!";

// The id to which a list binds a target, looked up by both its names or else by its port id.
using BoundId = std::function<std::optional<uint16_t>(const TargetRecord&, bool by_port_name)>;

struct BindingLookups {
  BoundId requested;  // in the list of target items
  BoundId stored;     // in the driver's persistent devices
};

// The targets as the target items bind them, and "All Target(s)" for kAllBindingsChosen.
Pick MENU_Display_Select_Targets_For_PersitentBinding_On_HBA(DeviceRecord& port,
                                                             const BoundId& requested,
                                                             bool by_port_name,
                                                             const std::string& title);

// The targets as both lists bind them.
Pick MENU_Display_Select_Targets_For_SelectiveLUN_On_HBA(DeviceRecord& port,
                                                         const BindingLookups& lookups,
                                                         const std::string& title);
// The LUNs of `target`, which the user chooses first when it is null, and "All LUNs" for
// kAllMasksChosen. Going back gives kLeftMaskingList. Refuses a port that binds by port id.
Pick MENU_Display_SelectiveLuns_Via_Targets_in_HBA(DeviceRecord& port, TargetRecord* target,
                                                   const BindingLookups& lookups,
                                                   const std::string& title);

}  // namespace kavu
