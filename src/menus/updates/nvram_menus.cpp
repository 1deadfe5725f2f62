#include "menus/updates/nvram_menus.h"

#include "frame/status.h"
#include "inventory/records.h"
#include "menus/engine/file_prompt.h"
#include "menus/engine/prompts.h"
#include "menus/parameters/adapter_menu.h"
#include "menus/select/templates.h"
#include "menus/updates/steps.h"
#include "nvram/load.h"
#include "nvram/templates.h"

namespace kavu {
namespace {

constexpr char kAllPortsWarning[] =
    "Warning:\n\n"
    "\tPlease update the HBA parameters with extreme care.\n"
    "\tIncorrectly updating the HBA parameters may render the HBAs inoperable.\n"
    "\tIf you currently have boot device information set up in the HBA\n"
    "\tparameters, updating the HBA parameters from a file may result in\n"
    "\tchanging that information.\n\n"
    "\tIf you wish to preserve the boot device information, please either\n"
    "\tupdate the file with the correct boot device settings before the\n"
    "\tHBA parameters update or re-configure the boot settings after\n"
    "\tthe update.\n\n"
    "\tPlease note that only HBAs that are compatible with the NVRAM\n"
    "\tfile specified will be updated.\n\n"
    "\tDo you want to proceed with the operation?";

PortPick SelectPort(const char* title, uint32_t mode) {
  return MENU_Display_HBA_Optional(title,
                                   {.mode = mode, .offer_all = true, .skip_virtual_ports = true});
}

int LoadFileIntoAllPorts() {
  HBA_UPDATE_NVRAM_SelectAllHbas();
  return kSelectAgain;
}

int LoadFileIntoPort(DeviceRecord& port) {
  if (RefusesUnsupported(port)) return kSelectAgain;
  if (GetConfirmation(kParametersWarning) != kYes) return Aborted(kSelectAgain);
  const std::optional<std::string> path = AskFileName();
  if (!path) return VUMO_RETURN_TO_PREV_MENU;
  if (!CheckReadable(*path)) {
    PressEnter();
    return kOk;
  }
  UpdateAdapterNVRAMFromFile(port, *path);
  return PauseAndSelectAgain();
}

// One template for the port, or with null for all ports.
int LoadTemplate(DeviceRecord* port, ChipType chip) {
  const int choice = MENU_BuildNVRAMTemplatesMenu(port, chip);
  if (choice < 0) return LeavesAllMenus(choice) ? choice : kSelectAgain;
  const auto oem = static_cast<OemTemplate>(choice);
  port ? LoadHBAParametersFromTemplateFile(port, oem)
       : LoadHBAParametersFromTemplateFileAllHBAs(oem);
  return PauseAndSelectAgain();
}

int LoadTemplateIntoPort(DeviceRecord& port) {
  if (RefusesUnsupported(port)) return kOk;
  if (HasTemplateMenu(port.chip_type())) return LoadTemplate(&port, port.chip_type());
  SayOptionUnsupported(port, CleanModel(port));
  return kSelectAgain;
}

}  // namespace

int AdapterPortNvramUpdateMenu(DeviceRecord* port) {
  if (!port || RefusesVirtualPort(*port)) return VUMO_RETURN_TO_CURR_MENU;
  if (GetConfirmation(kParametersWarning) != kYes) return Aborted(VUMO_RETURN_TO_CURR_MENU);
  while (const std::optional<std::string> path = AskFileName()) {
    if (CheckReadable(*path)) return UpdateAdapterNVRAMFromFile(*port, *path);
    PressEnter();
  }
  return Aborted(VUMO_RETURN_TO_CURR_MENU);
}

int AdapterPortNvramTemplatesUpdateMenu(DeviceRecord* port) {
  if (!port || RefusesVirtualPort(*port)) return VUMO_RETURN_TO_CURR_MENU;
  if (!HasTemplateMenu(port->chip_type())) {
    SayOptionUnsupported(*port, port->model());
    return VUMO_RETURN_TO_PREV_MENU;
  }
  return RunTemplateMenu(port, port->chip_type(), [&](OemTemplate oem) {
    LoadHBAParametersFromTemplateFile(port, oem);
    return PauseAndSelectAgain();
  });
}

int HBA_UPDATE_NVRAM_SelectAllHbas() {
  if (GetConfirmation(kAllPortsWarning) != kYes) return Aborted(VUMO_RETURN_TO_PREV_MENU);
  if (const std::optional<std::string> path = AskFileName()) {
    DoRawNVRAMUpdateAll(*path);
    PressEnter();
  }
  return VUMO_RETURN_TO_PREV_MENU;
}

int HBA_UPDATE_NVRAM_SelectHBAs() {
  return RunSelectionLoop(
      {.select = [] { return SelectPort("Update HBA Parameters", kPortsButEngines); },
       .all_ports = LoadFileIntoAllPorts,
       .one_port = LoadFileIntoPort});
}

int HBA_UPDATE_PARAMETERS_TEMPLATES_SelectHBAs() {
  return RunSelectionLoop(
      {.select = [] { return SelectPort("HBA Parameter Templates", kPortsWithTemplates); },
       .all_ports = [] { return LoadTemplate(nullptr, kChip2312); },  // its menu has every OEM
       .one_port = LoadTemplateIntoPort});
}

int HBA_UPDATE_NVRAM_MENU_Display() {
  return RepeatSelection(HBA_UPDATE_NVRAM_SelectHBAs, VUMO_RETURN_TO_PREV_MENU);
}

int HBA_UPDATE_PARAMETERS_TEMPLATES_MENU_Display() {
  return RepeatSelection(HBA_UPDATE_PARAMETERS_TEMPLATES_SelectHBAs, VUMO_RETURN_TO_PREV_MENU);
}

}  // namespace kavu
