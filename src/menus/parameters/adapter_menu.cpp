#include "menus/parameters/adapter_menu.h"

#include "adapter/verified_write.h"
#include "command/user_parameters.h"
#include "frame/input.h"
#include "frame/log.h"
#include "frame/os.h"
#include "frame/scope_guard.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/versions.h"
#include "menus/converged/engine_parameter_menus.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "menus/parameters/parameter_menus.h"
#include "menus/select/ports.h"
#include "menus/select/templates.h"
#include "nvram/defaults.h"
#include "nvram/messages.h"
#include "nvram/nvram_status.h"
#include "nvram/parameter_report.h"
#include "nvram/store.h"
#include "nvram/templates.h"
#include "nvram/user_changes.h"
#include "report/outcome.h"

namespace kavu {
namespace {

constexpr char kTitle[] = "HBA Parameters";

// Pending rows belong to the port that they were entered for: they start empty when its menus
// open, and are dropped when they close, so that no other port's commit can write them.
struct PendingChangesOfOnePort {
  PendingChangesOfOnePort() { InitializeParamTable(); }
  ~PendingChangesOfOnePort() { InitializeParamTable(); }
  PendingChangesOfOnePort(const PendingChangesOfOnePort&) = delete;
  PendingChangesOfOnePort& operator=(const PendingChangesOfOnePort&) = delete;
};

void WriteChanges(DeviceRecord& port, HBAParamsRecord& record) {
  const char* in_force = "";  // after a damaged write: whether the old parameters are back
  if (const int status = UpdateUserNVRAMConfig(port, record); status != 0) {
    MenuTrace("CommitChangesMenu: UpdateUserNVRAMConfig returned %d\n", status);
  } else if (const int status = UpdateHBAParameters(port, record, in_force);
             status == kNvramImageInvalid) {
    MenuPrint("%s\n", NvramSignatureInvalid(port).message.c_str());
  } else if (status == kWrittenNotVerified) {
    MenuPrint("%s\n", ParametersNotVerified(port).message.c_str());
  } else if (status != 0) {
    MenuPrint("Unable to modify HBA Parameters settings on selected HBA %u!\n", port.instance);
    if (*in_force != '\0') MenuPrint("%s\n", in_force);
  } else if (const int verified = PostVerifyHBAParameter(port); verified != 0) {
    // Written and reloaded: the new values are most likely in force.
    MenuTrace("CommitChangesMenu: PostVerifyHBAParameter returned %d\n", verified);
    MenuPrint("%s\n", ParametersNotVerified(port).message.c_str());
  } else if (IsNoRebootRequired()) {
    MenuPrint("HBA Parameters Update Complete. Changes have been saved to HBA instance %uu.\n",
              port.instance);
    SetNoRebootRequired(false);
  } else {
    SayParametersSavedForReboot(port.instance);
  }
}

int CommitChangesMenu(DeviceRecord& port, HBAParamsRecord& record) {
  IsConfigChanged(port, record) ? WriteChanges(port, record) : SayNoChanges();
  PressEnter();
  return VUMO_RETURN_TO_PREV_MENU;
}

int ConfigParamsMenu(DeviceRecord& port, HBAParamsRecord& record) {
  Menu menu{.title = "Configure Parameters",
            .context = WithHBA(&port),
            .items = ParameterItems(port, record)};
  menu.items.push_back(
      {.text = "Commit Changes", .action = [&] { return CommitChangesMenu(port, record); }});
  menu.items.push_back({"Abort Changes", VUMO_RETURN_TO_PREV_MENU});

  while (true) {
    const MenuChoice choice = Choose(menu);
    const int result = MENU_HandleSelection(menu, choice);
    MenuTrace("SelStatus=%d\n", result);
    if (!LeavesMenu(result)) continue;
    if (choice.index || IsEndOfInput()) InitializeParamTable();
    return result;
  }
}

bool HasDefaultSettings(const DeviceRecord& port) {
  if (port.chip_type() < kChip2422) return false;
  if (port.chip_type() > kChipPavon) return IsNvramRestoreDefaultFromFlashSupport(port) == 0;
  std::string bios = port.bios_version();
  return getVersion(bios) != 0;
}

int DisplaySettings(const DeviceRecord& port) {
  DisplayHBAParamsInfoByDevWWPN(port.wwpn());
  PressEnter();
  return VUMO_RETURN_TO_CURR_MENU;
}

int ChangeSettings(DeviceRecord& port) {
  const int result = ConfigHBAParameters(port);
  return LeavesAllMenus(result) ? result : VUMO_RETURN_TO_CURR_MENU;
}

int RestoreSettings(DeviceRecord& port) {
  const int answer = GetConfirmation(kParametersWarning);
  if (answer != kYes) return answer;
  RestoreDefaultNVRAM(&port);
  PressEnter();
  return VUMO_RETURN_TO_CURR_MENU;
}

Menu MENU_HBA_Parameters(DeviceRecord& port) {
  const bool supported = isAdapterSupported(port);
  return {.title = kTitle,
          .context = WithHBA(&port),
          .items = {{.text = "Display Settings", .action = [&] { return DisplaySettings(port); }},
                    {.text = "Change Settings",
                     .action = [&] { return ChangeSettings(port); },
                     .shown = supported},
                    {.text = "Restore Default Settings",
                     .action = [&] { return RestoreSettings(port); },
                     .shown = supported && HasDefaultSettings(port)}}};
}

// The command line's refusal too, since a virtual port's parameters are those of its physical
// port; the menu then goes back, as from any port that it cannot serve.
int RefuseVirtualPort(const DeviceRecord& port) {
  SayAndPause("%s\n", NotOnVirtualPort(port).message.c_str());
  return VUMO_RETURN_TO_PREV_MENU;
}

int RunParametersMenu(DeviceRecord& port) {
  if (isVirtualPortHBA(port)) return RefuseVirtualPort(port);
  if (isFCOeHBA(port)) return MENU_Tolva_Parameters(port);
  if (isKTR2431(port)) {
    SayOptionUnsupported(port, port.model());
    return VUMO_RETURN_TO_PREV_MENU;
  }
  return RunMenu([&] { return MENU_HBA_Parameters(port); }, LeavesMenu);
}

int RunTemplatesMenu(DeviceRecord& port) {
  if (isVirtualPortHBA(port)) return RefuseVirtualPort(port);
  if (!isAdapterSupported(port)) {
    SayOptionUnsupported(port, DisplayModel(port));
    return 0;
  }
  if (!HasTemplateMenu(port.chip_type())) {
    SayOptionUnsupported(port, CleanModel(port));
    return VUMO_RETURN_TO_PREV_MENU;
  }
  return RunTemplateMenu(&port, port.chip_type(), [&](OemTemplate oem) {
    return LoadHBAParametersFromTemplateFile(&port, oem);
  });
}

}  // namespace

int HBAParamsMenu(DeviceRecord* port) {
  MenuTrace("HBAParamsMenu: <entry>\n");
  const PendingChangesOfOnePort pending;
  const int result = port ? ToHost(RunParametersMenu(*port)) : VUMO_RETURN_TO_MAIN_MENU;
  MenuTrace("HBAParamsMenu: exit=%d\n", result);
  return result;
}

int ConfigHBAParameters(DeviceRecord& port) {
  if (!isAdapterSupported(port)) {
    MenuPrint("Current HBA is not supported!\n");
    return VUMO_RETURN_TO_PREV_MENU;
  }
  HBAParamsRecord record;
  if (GetHBAParamsInfo(port, record) != 0) {
    MenuPrint("%s\n", ParametersUnreadable(port).message.c_str());
    return VUMO_RETURN_TO_MAIN_MENU;
  }
  return ConfigParamsMenu(port, record);
}

int SET_HBA_PARAMS_MENU_Display() {
  const PendingChangesOfOnePort pending;
  const PortPick pick = MENU_Display_Select_HBA_Port(kTitle);
  return pick.port ? ConfigHBAParameters(*pick.port) : pick.result;
}

int HBAParamsTemplatesMenu(DeviceRecord* port) {
  const int result = port ? ToHost(RunTemplatesMenu(*port), kMenuClosed) : 0;
  MenuTrace("HBAParamsTemplatesMenu: exit=%d\n", result);
  return result;
}

}  // namespace kavu
