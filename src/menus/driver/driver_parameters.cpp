#include "menus/driver/driver_parameters.h"

#include "command/state.h"
#include "failover/file_changes.h"
#include "menus/engine/prompts.h"
#include "persist/driver_settings.h"
#include "persist/feature_table.h"
#include "persist/stored_data.h"

namespace kavu {
namespace {

constexpr char kCommitWarning[] =
    "Warning:\n\n"
    "\tYou have requested to commit driver setting changes\n"
    "\tof the adapter. All adapters dependant on the same\n"
    "\tdriver will be affected by the change.\n\n"
    "\tDo you want to proceed with the operation? ";

constexpr char kUnbindWarning[] =
    "Warning:\n\n"
    "\tYou have requested to change from bind by world wide port name\n"
    "\tto bind by port id. All existing persistent binding information\n"
    "\twill be deleted from the current host. To avoid the LUN being disabled\n"
    "\twithout a way to enable them, the 'Present targets that are persistently\n"
    "\tbound plus any new target(s) found' settings will be enabled.\n"
    "\tAlso after this option is set, Selective LUN will be disabled.\n\n"
    "\tDo you want to proceed with the operation?\n";

struct Option {
  const char* alias;
  const char* text;
  const char* heading = nullptr;
  bool is_binding = false;
  bool needs_failover = false;
};

constexpr Option kOptions[] = {
    {"PN",
     "Present persistently bound target(s) plus\n       any new target(s) with driver default",
     "Target: Display Options"},
    {"PO", "Present persistently bound target(s) Only"},
    {.alias = "NO", .text = "Present targets with driver default", .needs_failover = true},
    {"BW", "Bind by World Wide Port Name", "Target: Binding Options", true},
    {.alias = "BP", .text = "Bind by Port ID", .is_binding = true},
};

// One run of the menu. The choices themselves wait in the user's feature table.
struct Editor {
  const DeviceRecord& port;
  bool failover;
  bool changed = false;
};

int PickOption(Editor& editor, const Option& option) {
  AddUserFeatureConfig(option.alias, 1);
  editor.changed = true;
  if (option.is_binding) command.bNewDrvBindOpt = true;
  return VUMO_RETURN_TO_CURR_MENU;
}

bool DiffersFromDriver(const Editor& editor) {
  const auto differs = [&](const char* alias, uint32_t feature) {
    return RetrieveSpecificUserFeatureConfigData(alias) != GetFeatureConfig(&editor.port, feature);
  };
  return differs("BP", kFeatureBindByPortId) || differs("PN", kFeaturePersistentPlusNew) ||
         (editor.failover && differs("NO", kFeatureNewOnly));
}

bool ChangesToPortIds(const DeviceRecord& port) {
  return RetrieveSpecificUserFeatureConfigData("BP") != 0 &&
         GetFeatureConfig(&port, kFeatureBindByPortId) == 0 && command.bNewDrvBindOpt;
}

int EndUnchanged() {
  command.bNewDrvBindOpt = false;
  SayNoChanges();
  PressEnter();
  return VUMO_RETURN_TO_CURR_MENU;
}

// After any answer to a warning but Yes.
int EndDeclined(const Editor& editor, int answer) {
  if (LeavesAllMenus(answer)) return editor.failover ? answer : VUMO_RETURN_TO_CURR_MENU;
  PopulateUserFeaturesTable(&editor.port, true);
  command.bNewDrvBindOpt = false;
  return VUMO_RETURN_TO_CURR_MENU;
}

int Commit(Editor& editor) {
  if (!editor.changed) return EndUnchanged();
  if (const int answer = GetConfirmation(kCommitWarning); answer != kYes) {
    editor.changed = LeavesAllMenus(answer);
    return EndDeclined(editor, answer);
  }
  if (!DiffersFromDriver(editor)) return EndUnchanged();
  // Removing the bindings and changing the settings are one change of the store.
  StoreUpdateScope update;
  const bool to_port_ids = ChangesToPortIds(editor.port);
  if (to_port_ids) {
    if (const int answer = GetConfirmation(kUnbindWarning); answer != kYes) {
      return EndDeclined(editor, answer);
    }
  }
  // A refused commit has said why, and leaves the choices to be committed again.
  editor.changed = (to_port_ids && PrepareBindingByPortId(editor.port) != kOk) ||
                   SetHBAFeatureList(&editor.port) != kOk;
  if (!editor.changed) update.Keep();
  PressEnter();
  return VUMO_RETURN_TO_CURR_MENU;
}

Menu Build_HBA_Feature_Menu(Editor& editor) {
  Menu menu{.title = "Driver Parameters", .style = ItemStyle::kCompact};
  for (const Option& option : kOptions) {
    const bool current = RetrieveSpecificUserFeatureConfigData(option.alias) == 1;
    menu.items.push_back({.text = MarkedIf(current, option.text),
                          .action = [&] { return PickOption(editor, option); },
                          .shown = editor.failover || !option.needs_failover,
                          .heading = option.heading});
  }
  menu.items.push_back({.text = "Commit Changes", .action = [&] { return Commit(editor); }});
  return menu;
}

}  // namespace

int DriverParametersMenu(DeviceRecord* port) {
  if (!port) return VUMO_RETURN_TO_PREV_MENU;
  Editor editor{*port, HasFailoverDriver(*port)};
  PopulateUserFeaturesTable(port, true);
  return RunMenu([&] { return Build_HBA_Feature_Menu(editor); });
}

}  // namespace kavu
