/*
 * Builds the tree of SAN boot menus: the mode, then parameters or drives, then display or
 * configure. Most levels are functions from a port to a menu result, so RunBranches can build them
 * from a table of texts and function pointers. The mode is set on entering a branch, and shared
 * code further down reads it to choose titles, drive counts and side effects.
 */
#include "menus/boot/boot_menus.h"

#include <initializer_list>

#include "adapter/abilities.h"
#include "command/user_parameters.h"
#include "menus/boot/boot_edit.h"
#include "menus/boot/drive_menus.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "nvram/boot/boot_mode.h"
#include "nvram/boot/reports.h"
#include "nvram/boot/text_reports.h"

namespace kavu {
namespace {

constexpr char kBiosParameters[] = "Boot from SAN BIOS Parameters";
constexpr char kUefiParameters[] = "Boot from SAN UEFI Parameters";
constexpr char kParametersItem[] = "Boot-from-SAN and Drive Mapping Parameters";
constexpr char kFcpItem[] = "Boot-from-SAN with FCP Storage Device";

using PortMenu = int (*)(DeviceRecord& port);

struct BootBranch {
  const char* text;
  PortMenu open;
};

// The actions refer to `branches`, whose array lasts only until the caller's full expression ends.
// That is enough because the menu is run before this returns; a menu handed back to the caller
// would hold dead references.
int RunBranches(DeviceRecord& port, const char* title, std::initializer_list<BootBranch> branches) {
  Menu menu{.title = title, .context = WithHBA(&port)};
  for (const BootBranch& branch : branches) {
    menu.items.push_back({.text = branch.text, .action = [&] { return branch.open(port); }});
  }
  return RunMenu(menu);
}

// Taking the report as a template argument gives each one its own plain function, which fits in
// BootBranch where a capturing lambda would not. The pause lets the user read the report before
// the menu returns.
template <PortMenu report>
int ShowAndPause(DeviceRecord& port) {
  const int status = report(port);
  PressEnter();
  return status;
}

struct SwitchItem {
  const char* text;
  // A reference, since Menu_ConfigureBootParameters tells the boot code switch by its address and
  // would not recognise a copy.
  const BootSwitchMenu& setting;
};

int ConfigureParameters(DeviceRecord& port, const char* title,
                        std::initializer_list<SwitchItem> switches) {
  // Values left in the user's table would take precedence over the record read from the port, so
  // the table is reset before the menu as well as after it.
  InitializeParamTable();
  return EditBootSettings(port, [&](HBAParamsRecord& record) {
    Menu menu{.title = title, .context = WithHBA(&port)};
    for (const SwitchItem& item : switches) {
      menu.items.push_back({.text = item.text, .action = [&] {
                              return Menu_ConfigureBootParameters(record, item.setting);
                            }});
    }
    // One save item covers all switches of the menu, because they edit the same record.
    menu.items.push_back(SaveItem(port, record));
    return RunMenu(menu);
  });
}

int MENU_ConfigureBiosParamsMenu(DeviceRecord& port) {
  return ConfigureParameters(port, kBiosParameters,
                             {{"Host Adapter BIOS", kBootCodeSwitch},
                              {"Selectable Boot", kSelectableBootSwitch},
                              {"Fabric Assign Boot LUN", kFabricLunSwitch}});
}

int MENU_ConfigureUefiParamsMenu(DeviceRecord& port) {
  // Adapter Driver here and Host Adapter BIOS in the BIOS menu are the same setting, DisableBIOS.
  // Changing it in UEFI mode also puts a value for Selectable Boot, which this menu does not list,
  // in the user's table.
  return ConfigureParameters(port, kUefiParameters,
                             {{"Selective Login", kSelectiveLoginSwitch},
                              {"Selective LUN Login", kSelectiveLunSwitch},
                              {"World Login", kWorldLoginSwitch},
                              {"Adapter Driver", kBootCodeSwitch},
                              {"Fabric Assign Boot LUN", kFabricLunSwitch}});
}

int MENU_BiosBfsParamsMenu(DeviceRecord& port) {
  return RunBranches(port, kBiosParameters,
                     {{"Display BIOS Boot Parameters", ShowAndPause<DisplayAdapterBiosBootParams>},
                      {"Configure BIOS Boot Parameters", MENU_ConfigureBiosParamsMenu}});
}

int MENU_UefiBfsParamsMenu(DeviceRecord& port) {
  return RunBranches(port, kUefiParameters,
                     {{"Display UEFI Boot Parameters", ShowAndPause<DisplayAdapterBiosBootParams>},
                      {"Configure UEFI Boot Parameters", MENU_ConfigureUefiParamsMenu}});
}

int MENU_BiosBfsFCPDriveMappingParamsMenu(DeviceRecord& port) {
  return RunBranches(port, "Boot from SAN BIOS Drive Mapping",
                     {{"Display BIOS Boot Drive Mapping", ShowAndPause<DisplayFCPBootDriveMapping>},
                      {"Configure BIOS Boot Drive Mapping", MENU_BuildBfsFCPDriveMappingMenu}});
}

int MENU_UefiBfsFCPDriveMappingParamsMenu(DeviceRecord& port) {
  return RunBranches(
      port, "Boot from SAN UEFI FCP Drive Mapping",
      {{"Display UEFI FCP Boot Drive Mapping", ShowAndPause<DisplayFCPBootDriveMapping>},
       {"Configure UEFI FCP Boot Drive Mapping", MENU_BuildBfsFCPDriveMappingMenu}});
}

int MENU_UefiBfsNvmeDriveMappingParamsMenu(DeviceRecord& port) {
  return RunBranches(
      port, kNvmeDriveMappingTitle,
      {{"Display UEFI NVME Boot Drive Mapping", ShowAndPause<DisplayNvmeBootDriveMapping>},
       {"Configure UEFI NVME Boot Drive Mapping", MENU_BuildBfsNvmeDriveMappingMenu}});
}

int MENU_LegacyBIOSBootMenu(DeviceRecord& port) {
  // Comes before the submenus, since they ask for the mode: BIOS gives kBiosBootSlotCount FCP
  // drives where UEFI gives kBootSlotCount, and it titles the boot code switch Adapter BIOS.
  SetBfsConfigMode(kBootModeBios);
  return RunBranches(port, "Boot from SAN BIOS Configuration",
                     {{kParametersItem, MENU_BiosBfsParamsMenu},
                      {kFcpItem, MENU_BiosBfsFCPDriveMappingParamsMenu}});
}

int MENU_UEFIBootMenu(DeviceRecord& port) {
  SetBfsConfigMode(kBootModeUefi);
  return RunBranches(
      port, "Boot from SAN UEFI Configuration",
      {{kParametersItem, MENU_UefiBfsParamsMenu},
       {kFcpItem, MENU_UefiBfsFCPDriveMappingParamsMenu},
       {"Boot-from-SAN with NVMe Storage Device", MENU_UefiBfsNvmeDriveMappingParamsMenu}});
}

int ChooseBootMode(DeviceRecord& port) {
  return RunMenu({
      .title = "Configure Boot Devices",
      .items = {{.text = "Legacy BIOS Boot Mode",
                 .action = [&] { return MENU_LegacyBIOSBootMenu(port); }},
                {.text = "UEFI Boot Mode", .action = [&] { return MENU_UEFIBootMenu(port); }}},
      .policy = {.refusal = Refusal::kSilent},
  });
}

}  // namespace

int BootDeviceModeSelectionMenu(DeviceRecord* port) {
  // A null port makes both flags false and so ends at the early return.
  const bool bios = port && CoreIsBiosAvailableWithAdapter(*port);
  const bool uefi = port && port->chip_type() >= kChipFenno && CoreIsEfiAvailableWithAdapter(*port);
  if (!bios && !uefi) return VUMO_RETURN_TO_CURR_MENU;
  // Used only when the port has a single mode; after the check above, no BIOS means UEFI.
  const PortMenu only_mode = bios ? MENU_LegacyBIOSBootMenu : MENU_UEFIBootMenu;
  return ToHost(bios && uefi ? ChooseBootMode(*port) : only_mode(*port), VUMO_RETURN_TO_CURR_MENU);
}

}  // namespace kavu
