// Choosing the device of one boot slot: a target, and then one of its LUNs or namespaces.
// A result of 0 or more without a target is the empty device, which clears the slot.
// kNoLuns comes with the target that has none. A list of targets or LUNs that could not be read
// whole is refused with a word and VUMO_RETURN_TO_CURR_MENU: the slot keeps what it has.
#pragma once

#include <cstdint>

#include "menus/select/picker.h"
#include "nvram/parameters.h"

namespace kavu {

// The online FCP targets. `stored` is what NVRAM holds for the slot, which is marked. kNoTargets
// without a screen when the port has found no target at all.
Pick MENU_Display_Select_Targets_For_Boot_Device_On_HBA(DeviceRecord& port, uint32_t slot,
                                                        const BootSlot& stored);
// That list and then the LUNs, among which the boot LUN of the `edited` settings is marked.
Pick MENU_Display_SelectBootDeviceToConfigure(DeviceRecord& port, uint32_t slot,
                                              const BootSlot& stored,
                                              const HBAParamsRecord& edited);

// The online targets that suit the boot mode.
Pick MENU_Display_Select_NVMeTargets(DeviceRecord& port, uint32_t storage);

// What a storage entry boots from now.
struct BootNamespace {
  Wwn port_name{};
  uint32_t id = 0;
};
struct NamespacePick {
  Pick device;
  bool enable = false;  // the user wants the UEFI driver to map the chosen namespace
};
// That list, then the namespaces, then the question whether to enable the entry.
NamespacePick MENU_Display_SelectNVMeBootDeviceToConfigure(DeviceRecord& port, uint32_t storage,
                                                           const BootNamespace& current);

}  // namespace kavu
