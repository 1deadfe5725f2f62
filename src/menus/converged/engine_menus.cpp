#include "menus/converged/engine_menus.h"

#include "frame/format.h"
#include "frame/settings.h"
#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "menus/converged/engine_memory_menu.h"
#include "menus/engine/context.h"
#include "menus/engine/file_prompt.h"
#include "menus/engine/prompts.h"
#include "menus/select/ports.h"
#include "tolva/firmware.h"
#include "tolva/logs.h"
#include "tolva/panic_log.h"
#include "tolva/statistics.h"

namespace kavu {
namespace {

constexpr char kWarning[] =
    "Warning:\n\n"
    "\tThe FCoE Engine FW Update/Reset operations requires\n"
    "\tthat the HBA port has no outstanding I/O operations. All active and\n"
    "\tpending I/Os on the updated HBA port will fail.\n\n"
    "\tPlease make sure there is no active I/O before starting the operation.\n\n"
    "\tAlso after the update operation the HBA port will be reset.\n"
    "\tThis may adversely affect your SAN.\n\n"
    "\tDo you want to proceed with the operation?";

int ConfirmInterruption() {
  const int answer = GetConfirmation(kWarning);
  if (answer != kYes) SayAborted();
  return answer;
}

Menu EngineMenu(const char* title, DeviceRecord& port, std::vector<MenuItem> items = {}) {
  return {.title = title,
          .context = WithHBA(&port),
          .items = std::move(items),
          .policy = kEngineMenuPolicy};
}

// An item that opens a menu of the statistics that are kept for each chip port.
MenuItem PortStatisticsItem(const char* title, const char* key, DeviceRecord& port, bool has_lifs,
                            int (*show)(const DeviceRecord*, bool lif, int chip_port)) {
  Menu menu = EngineMenu(title, port);
  for (const bool lif : {false, true}) {
    for (const int chip_port : {0, 1}) {
      menu.items.push_back(
          {.text = Format("%s Statistics (Port %d)", lif ? "LIF" : "Port", chip_port),
           .action = [=, &port] { return AfterPause(show(&port, lif, chip_port)); },
           .shown = !lif || has_lifs});
    }
  }
  return {.text = title,
          .action = [=] { return RunUntilBack(menu, VUMO_RETURN_TO_CURR_MENU); },
          .shown = IsSettingOn(key)};
}

Menu BuildTolvaMonitoringMenu(DeviceRecord& port) {
  const auto show_nsl = [](const DeviceRecord* engine, bool, int chip_port) {
    return GetTolvaStatisticsNSL(engine, chip_port);
  };
  return EngineMenu(
      "Stats", port,
      {{.text = "ASIC Stats",
        .action = [&] { return AfterPause(GetTolvaStatisticsASIC(&port)); },
        .shown = IsSettingOn("node.tolva.mon.asic.enable")},
       {.text = "CPU Stats",
        .action = [&] { return AfterPause(GetTolvaStatisticsCPU(&port)); },
        .shown = IsSettingOn("node.tolva.mon.cpu.enable")},
       PortStatisticsItem("Ethernet Stats", "node.tolva.mon.ethernet.enable", port, true,
                          GetTolvaStatisticsEthernet),
       PortStatisticsItem("FC Stats", "node.tolva.mon.fc.enable", port, true, GetTolvaStatisticsFC),
       PortStatisticsItem("Network Interface Stats", "node.tolva.mon.nsl.enable", port, false,
                          show_nsl)});
}

Menu BuildTolvaLogsMenu(DeviceRecord& port, const TolvaLogTable& table) {
  Menu menu = EngineMenu("Logs", port);
  for (const EnabledLog& log : BuildEnableLogsList()) {
    menu.items.push_back({.text = log.name, .action = [&, id = log.id] {
                            return AfterPause(PrintTolvaLogDataPerLogID(port, table, id));
                          }});
  }
  return menu;
}

}  // namespace

MenuItem PortItem(const char* text, DeviceRecord& port, int (*open)(DeviceRecord&), bool shown) {
  return {.text = text, .action = [&port, open] { return open(port); }, .shown = shown};
}

int AfterPause(int result) {
  PressEnter();
  return result;
}

int RunUntilBack(Menu menu, int back) {
  // No item's action gives this code, whereas one may well give `back`.
  menu.items.push_back(BackItem(kMenuClosed));
  const int result =
      RunMenu(menu, [](int code) { return code == kMenuClosed || LeavesAllMenus(code); });
  return result == kMenuClosed ? back : result;
}

int TolvaFirmwareUpdateMenu(DeviceRecord& port) {
  if (!isAdapterSupported(port)) {
    SayOptionUnsupported(port, DisplayModel(port));
    return VUMO_RETURN_TO_PREV_MENU;
  }
  if (const int answer = ConfirmInterruption(); answer != kYes) return answer;
  const std::optional<std::string> path = AskFileName();
  if (!path) return VUMO_RETURN_TO_SECOND_LEVEL_MENU;
  TolvaFirmwareUpdate(&port, *path);
  return AfterPause(kOk);
}

int TolvaResetChipMenu(DeviceRecord& port) {
  const int answer = ConfirmInterruption();
  return answer == kYes ? AfterPause(ResetTolvaChip(&port)) : answer;
}

int TolvaMonitoringMenu(DeviceRecord& port) {
  return RunUntilBack(BuildTolvaMonitoringMenu(port), VUMO_RETURN_TO_SECOND_LEVEL_MENU);
}

int TolvaLogsMenu(DeviceRecord& port) {
  TolvaLogTable table;
  if (GetTolvaLogEntryLayout(port, table) != kOk) return VUMO_RETURN_TO_SECOND_LEVEL_MENU;
  return RunUntilBack(BuildTolvaLogsMenu(port, table), VUMO_RETURN_TO_CURR_MENU);
}

int TolvaPanicLogMenu(DeviceRecord& port) { return AfterPause(GetTolvaPanicLog(&port)); }

Menu BuildTolvaUtilityMenu(DeviceRecord& port) {
  return EngineMenu(
      kFcoeUtilitiesTitle, port,
      {PortItem("Update Firmware", port, TolvaFirmwareUpdateMenu),
       PortItem("Stats", port, TolvaMonitoringMenu), PortItem("Logs", port, TolvaLogsMenu),
       PortItem("Reset FCoE Engine", port, TolvaResetChipMenu, IsSettingOn(kFcoeResetKey)),
       PortItem("Diagnostics", port, TolvaDiagnosticsMenu,
                IsSettingOn("node.tolva.diag.memory.enable")),
       PortItem("Panic Log", port, TolvaPanicLogMenu,
                IsSettingOn("node.tolva.logs.panic.enable"))});
}

int Tolva_Utility_Menu_Display() {
  constexpr int kBack = VUMO_RETURN_TO_SECOND_LEVEL_MENU;
  while (true) {
    const PortPick pick = MENU_Display_HBA_Optional(
        kFcoeUtilitiesTitle, {.mode = kEnginesOnly, .skip_virtual_ports = true});
    if (!pick.port) return pick.result == VUMO_RETURN_TO_PREV_MENU ? kBack : pick.result;
    if (!isFCOeHBA(*pick.port)) {
      SayAndPause("Selected port is not a FCoE Engine port!\n");
      continue;
    }
    Menu menu = BuildTolvaUtilityMenu(*pick.port);
    menu.items.push_back(BackItem(kBack));
    // "Previous menu" from an item, as when it refuses the adapter, leads back to the engines.
    const int result = RunMenu(menu, [](int code) { return code == kBack || LeavesMenu(code); });
    if (result != VUMO_RETURN_TO_PREV_MENU) return result;
  }
}

}  // namespace kavu
