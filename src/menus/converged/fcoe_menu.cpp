#include "menus/converged/fcoe_menu.h"

#include <utility>

#include "command/state.h"
#include "frame/log.h"
#include "frame/scope_guard.h"
#include "frame/settings.h"
#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "menus/converged/cna_statistics_menu.h"
#include "menus/converged/engine_menus.h"
#include "menus/engine/context.h"
#include "menus/engine/file_prompt.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "menus/parameters/parameter_menus.h"
#include "menus/updates/steps.h"
#include "menus/updates/table_dialogue.h"
#include "nvram/fcf_vlan.h"
#include "tables/board/dcbx_tlv.h"
#include "tables/board/fcoe_info.h"
#include "tables/dcbx.h"
#include "tables/dcbx_report.h"
#include "tables/save.h"
#include "tables/tables_status.h"

namespace kavu {
namespace {

constexpr int kBackToUtilities = VUMO_RETURN_TO_SECOND_LEVEL_MENU;

// A report and its pause, traced under `name`.
template <typename Show>
int Page(const char* name, Show show) {
  MenuTrace("%s: <entry>\n", name);
  const int result = AfterPause(show());
  MenuTrace("%s: exit=%d\n", name, result);
  return result;
}

int ShowBridging(const DeviceRecord& port) {
  return DisplayNicMpiParameters(&port, ConvergedPortIndex(port));
}

int FCoEDisplayInformationMenu(DeviceRecord& port) {
  return Page(__func__, [&] { return DisplayCNAGeneralInfo(&port); });
}

int FCoEDataCenterBridgingDisplayMenu(DeviceRecord& port) {
  return Page(__func__, [&] {
    return port.chip_type() >= kChip8001 ? ShowBridging(port) : kBackToUtilities;
  });
}

// Whatever its item says, this too only shows the parameters.
int FCoEDataCenterBridgingConfigMenu(DeviceRecord& port) {
  return Page(__func__, [&] { return ShowBridging(port); });
}

int FCoEDisplayTLVDetailsMenu(DeviceRecord& port) {
  return Page(__func__, [&] { return GetCnaDcbxParametersInfo(&port, kDcbxDetails); });
}

int FCoEDisplayTLVRawMenu(DeviceRecord& port) {
  return Page(__func__, [&] { return GetCnaDcbxParametersInfo(&port, kDcbxRawData); });
}

int CNA_TLV_MENU_Display(DeviceRecord& port) {
  return RunMenu({.title = "TLV  Menu",
                  .context = WithHBA(&port),
                  .items = {PortItem("Details", port, FCoEDisplayTLVDetailsMenu),
                            PortItem("Raw", port, FCoEDisplayTLVRawMenu)},
                  .policy = {.on_back = kBackToUtilities, .refusal = Refusal::kOwnLine}});
}

int ConfigureFCFVlanIdMenu(DeviceRecord& port) {
  Menu menu{
      .title = "Configuration", .context = WithHBA(&port), .policy = {.on_back = kBackToUtilities}};
  if (port.chip_type() == kChip8031 || port.chip_type() == kChip8021) {
    menu.items = {
        PortItem("Display Primary FCF Configuration", port, DisplayFCFPrimaryVLanIdSettings),
        PortItem("Configure Primary FCF VLAN ID", port, PrimaryFCFVlanIdMenu),
        PortItem("Configure Primary FCF VLAN ID Selection Enable", port,
                 EnablePrimaryFCFVlanIdMenu),
        PortItem("Commit Changes", port, SetFCFPrimaryVLanIdSettings)};
  }
  const ScopeGuard drop_pending(InitUserFcFParamConfig);
  return RunMenu(menu, LeavesMenu);
}

int DceStatisticsMenu(DeviceRecord& port) { return CnaDiagnosticsMenu(&port); }

Menu BuildFCoEUtilityMenu(DeviceRecord& port) {
  const bool supported = isAdapterSupported(port);
  const bool physical = supported && !isVirtualPortHBA(port);
  return {
      .title = kFcoeUtilitiesTitle,
      .context = WithHBA(&port),
      .items = {PortItem("Adapter FCoE Information", port, FCoEDisplayInformationMenu, supported),
                PortItem("Adapter VLAN ID Configuration", port, ConfigureFCFVlanIdMenu, physical),
                PortItem("Adapter Data Center Bridging", port, FCoEDataCenterBridgingDisplayMenu,
                         physical),
                PortItem("Modify Adapter Data Center Bridging", port,
                         FCoEDataCenterBridgingConfigMenu, IsSettingOn(kFcoeResetKey)),
                PortItem("Adapter DCE Statistics", port, DceStatisticsMenu, physical),
                PortItem("TLV", port, CNA_TLV_MENU_Display, physical)},
      .policy = {.on_back = kMenuClosed}};
}

std::string FileComplaint(int status, const FileSubject& subject) {
  if (status == kDriverUnsupported) return ValidationError(status);
  return MpiFileComplaint(status == kBadSignature ? kWrongFile : status, subject);
}

int UpdateMpiTableOfPort(const DeviceRecord& port) {
  UpdatableTable table = kMpiTable;
  table.confirm_care = kPreloadTable.confirm_care;
  table.complaint = FileComplaint;
  table.show_version(port);
  const TableDialogueEnd end = RunTableDialogue(table, port, DisplayModel(port));
  if (end.step == TableStep::kWarning) {
    MenuPrint("Configuration aborted by user. Changes will not be saved to HBA %u\n",
              port.instance);
  }
  if (end.declined()) return end.result;
  if (end.step == TableStep::kFileName) return VUMO_RETURN_TO_PREV_MENU;
  return AfterPause(end.step == TableStep::kUpdate ? kYes : kOk);
}

int UpdateAllMpiTables() {
  const TableDialogueEnd end = RunTableDialogueForAll(kMpiTable);
  if (end.declined()) return Aborted(end.result);
  return end.step == TableStep::kFileName ? VUMO_RETURN_TO_PREV_MENU : AfterPause(end.result);
}

}  // namespace

int FCoE_Menu(DeviceRecord* port) {
  MenuTrace("FCoE_Menu: <entry>\n");
  int result = 0;
  if (port && isFCoECNA(*port)) {
    result = RunMenu(BuildFCoEUtilityMenu(*port));
  } else if (port && isFCOeHBA(*port)) {
    result = RunUntilBack(BuildTolvaUtilityMenu(*port), kMenuClosed);
  }
  MenuTrace("FCoE_Menu: exit=%d\n", result);
  return result;
}

int FCoEMpiConfigUpdateMenu(const DeviceRecord* port) {
  return port ? UpdateMpiTableOfPort(*port) : UpdateAllMpiTables();
}

int FCoEMpiConfigTableSaveMenu(const DeviceRecord* port) {
  if (!port) return kBackToUtilities;
  kMpiTable.show_version(*port);
  const std::optional<std::string> path = AskSaveFileName("dat");
  return path ? AfterPause(SaveAdapterMpiCfgToDatFile(port, *path)) : VUMO_RETURN_TO_PREV_MENU;
}

int BuildFCoEMainMenu() {
  return MENU_Display({
      .title = kFcoeUtilitiesTitle,
      .items = {{.text = "FCoE",
                 .value = kConvergedPortsChosen,
                 .shown = std::exchange(command.bFoundFcoEDevice, false)},
                {.text = "FCoE (Ostinel)",
                 .value = kEnginesChosen,
                 .shown = std::exchange(command.bHasTolvaDevice, false)},
                BackItem(VUMO_RETURN_TO_CURR_MENU)},
      .policy = {.on_back = VUMO_RETURN_TO_MAIN_MENU, .takes_exits = false},
  });
}

}  // namespace kavu
