// What the boot menus that change something share. They edit a copy of the port's settings and
// queue boot devices; only "Save" reaches the adapter.
#pragma once

#include <functional>

#include "menus/engine/menu.h"
#include "nvram/boot/nvme_block.h"
#include "nvram/parameters.h"

namespace kavu {

// Whether a switch or a drive was changed since the last save that was written, in this visit or
// an earlier one.
extern bool g_bIsConfigChange;

// The menu of one switch.
struct BootSwitchMenu {
  const char* alias;  // of its row in User_NVRam_Entry
  ParameterMember member;
  const char* title;
  bool inverted = false;
};
inline constexpr BootSwitchMenu kBootCodeSwitch{"EB", &HBAParamsRecord::DisableBIOS,
                                                "Adapter Driver", true};
inline constexpr BootSwitchMenu kSelectableBootSwitch{"ES", &HBAParamsRecord::EnableSelectableBoot,
                                                      "Selectable Boot"};
inline constexpr BootSwitchMenu kFabricLunSwitch{"FB", &HBAParamsRecord::EnableFabricAssignBootLun,
                                                 "Fabric Assign Boot LUN"};
inline constexpr BootSwitchMenu kNvmeSwitch{"NE", &HBAParamsRecord::NVMeEnable, "FC NVMe"};
inline constexpr BootSwitchMenu kSelectiveLoginSwitch{"SL", &HBAParamsRecord::EnableSelectiveLogin,
                                                      "Selective Login"};
inline constexpr BootSwitchMenu kSelectiveLunSwitch{"LL", &HBAParamsRecord::EnableSelectiveLUN,
                                                    "Selective LUN Login"};
inline constexpr BootSwitchMenu kWorldLoginSwitch{"WL", &HBAParamsRecord::ForceWorldLogin,
                                                  "World Login"};

// Lets the user choose the switch's value, and notes it in the record and in the user's table.
int Menu_ConfigureBootParameters(HBAParamsRecord& record, const BootSwitchMenu& setting);

// Runs `menu` on the port's settings, unless they cannot be read. What is not saved by the time it
// returns is dropped.
int EditBootSettings(DeviceRecord& port, const std::function<int(HBAParamsRecord&)>& menu);
// Says that nothing was saved and pauses, in place of a menu. Gives VUMO_RETURN_TO_PREV_MENU.
int RefuseBootEdit(const DeviceRecord& port);

// "Save" for the switches and the FCP devices, and for the switches and the NVMe drives.
MenuItem SaveItem(DeviceRecord& port, HBAParamsRecord& record);
MenuItem SaveItem(DeviceRecord& port, const HBAParamsRecord& record, FcNVMeBootParams& block);

}  // namespace kavu
