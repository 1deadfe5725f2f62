#include "menus/export_menu.h"

#include "diag/monitors/dumps.h"
#include "flash/request.h"
#include "flash/save.h"
#include "frame/settings.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/chip_set.h"
#include "menus/engine/context.h"
#include "menus/engine/file_prompt.h"
#include "menus/engine/prompts.h"
#include "nvram/save.h"
#include "tables/save.h"
#include "tables/versions.h"

namespace kavu {
namespace {

constexpr ChipSet kSerdesTableChips = {kChip2532, kChip8001};
constexpr ChipSet kBoardConfigChips = {kChip8031, kChip2031, kChipFenno, kChipZolt};
constexpr ChipSet kDumpChips =
    ChipSet{kChip2100, kChip8432, kChip8000, kChip8020, kChip8021, kChip8022, kChip8030} |
    ChipSet::From(kChip8032);

bool IsSaveFlashSupported(const DeviceRecord& port) { return port.chip_type() < kChip8001; }

bool IsSaveHBAParametersSupported(const DeviceRecord&) { return true; }

bool IsSaveFirmwarePreloadTableSupported(const DeviceRecord& port) {
  return (kSerdesTableChips | kBoardConfigChips).Has(port) &&
         IsSettingOn("node.hba.utility.fwtable.enable");
}

bool IsSaveMPIConfigTableSupported(const DeviceRecord& port) {
  return port.chip_type() == kChip8001;
}

bool IsSaveSerdesTableSupported(const DeviceRecord& port) {
  if (kSerdesTableChips.Has(port)) return IsSettingOn("node.hba.utility.serdesparams.enable");
  return kBoardConfigChips.Has(port);
}

bool IsSaveDumpSupported(const DeviceRecord& port) { return kDumpChips.Has(port); }

void ShowPreloadVersion(const DeviceRecord& port) {
  if (GetFwPreloadVersionFromAdapter(port) == 0) PrintFwPreloadVersionFromAdapter(port);
}

void ShowMpiVersion(const DeviceRecord& port) {
  if (GetMpiCfgVersionFromAdapter(port) == 0) PrintMpiCfgVersionFromAdapter();
}

int SaveSerdesTable(const DeviceRecord* port, const std::string& path) {
  addUserOptionROMRequest("sp");
  const int result = SaveAdapterSerdesRegionToFile(port, path);
  freeUserOptionROMReq();
  return result;
}

int SaveRiscDump(const DeviceRecord* port, const std::string& path) {
  return GetAdapterFirmwareDumpAll(port, kRawDump, path);
}

struct Export {
  const char* text;
  bool (*offered)(const DeviceRecord& port);
  int (*save)(const DeviceRecord* port, const std::string& path);
  const char* extension;
  ExtensionRule rule = ExtensionRule::kReplace;
  int on_virtual_port = VUMO_RETURN_TO_PREV_MENU;
  bool checks_adapter = true;  // refuses an FCoE engine and an unsupported adapter
  void (*show_version)(const DeviceRecord& port) = nullptr;
  std::optional<int> result = {};  // in place of that of `save`
};

constexpr Export Dump(const char* text, decltype(Export::save) save) {
  return {.text = text,
          .offered = IsSaveDumpSupported,
          .save = save,
          .extension = "gz",
          .rule = ExtensionRule::kAppend,
          .on_virtual_port = VUMO_RETURN_TO_CURR_MENU,
          .checks_adapter = false,
          .result = VUMO_RETURN_TO_CURR_MENU};
}

constexpr Export kExports[] = {
    {.text = "Save Adapter Flash",
     .offered = IsSaveFlashSupported,
     .save = SaveFlashToFile,
     .extension = "bin",
     .result = VUMO_RETURN_TO_PREV_MENU},
    {.text = "Save HBA Parameters",
     .offered = IsSaveHBAParametersSupported,
     .save = SaveSingleAdapterNVRAMToFile,
     .extension = "dat"},
    {.text = "Save Adapter FW Preload",
     .offered = IsSaveFirmwarePreloadTableSupported,
     .save = SaveAdapterFirmwareTableToFile,
     .extension = "dat",
     .show_version = ShowPreloadVersion},
    {.text = "Save Adapter MPI Config Table",
     .offered = IsSaveMPIConfigTableSupported,
     .save = SaveAdapterMpiCfgToDatFile,
     .extension = "dat",
     .show_version = ShowMpiVersion},
    {.text = "Save Adapter FC Board Config",
     .offered = IsSaveSerdesTableSupported,
     .save = SaveSerdesTable,
     .extension = "dat",
     .result = 0},
    Dump("Save Adapter RISC FW Dump", SaveRiscDump),
    Dump("Save Adapter MPI FW Dump", GetAdapterMpiFwDumpAll),
};

int RunExport(const Export& row, const DeviceRecord& port) {
  if (isVirtualPortHBA(port)) {
    SayNotOnVirtualPort(port);
    return row.on_virtual_port;
  }
  if (row.checks_adapter && isFCOeHBA(port)) {
    SayFcoeEngineSelected();
    return VUMO_RETURN_TO_PREV_MENU;
  }
  if (row.checks_adapter && !isAdapterSupported(port)) {
    SayOptionUnsupported(port, DisplayModel(port));
    return VUMO_RETURN_TO_PREV_MENU;
  }
  if (row.show_version != nullptr) row.show_version(port);
  const std::optional<std::string> path = AskSaveFileName(row.extension, row.rule);
  if (!path) return VUMO_RETURN_TO_PREV_MENU;
  const int result = row.save(&port, *path);
  PressEnter();
  return row.result.value_or(result);
}

}  // namespace

int ExportConfigurationMenu(DeviceRecord* port) {
  if (port == nullptr) return VUMO_RETURN_TO_HOST;
  Menu menu = {.title = "Export Configuration", .context = WithHBA(port)};
  for (const Export& row : kExports) {
    menu.items.push_back({.text = row.text,
                          .action = [&row, port] { return RunExport(row, *port); },
                          .shown = row.offered(*port)});
  }
  return ToHost(MENU_Display(menu));
}

}  // namespace kavu
