#include "menus/parameters/congestion_profile.h"

#include "adapter/congestion.h"
#include "inventory/records.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "report/value_text.h"

namespace kavu {
namespace {

constexpr int kDone = VUMO_RETURN_TO_PREV_MENU_AND_SAVE;

constexpr CodeText kPolicies[] = {{kScmrMonitorOnly, "Monitor Only"},
                                  {kScmrConservative, "Conservative"},
                                  {kScmrModerate, "Moderate"},
                                  {kScmrAggressive, "Aggressive"}};

constexpr char kSetWarning[] =
    "Warning:\n\n"
    "\tThis will enable and set the current NVRAM ZEFN profile settings of this HBA port.\n"
    "\tThe NVRAM ZEFN profile will be persistent and override any ZEFN driver settings\n"
    "\tThe ZEFN profile activation will take immediate effect. System reboot not required.\n"
    "\tDo you want to proceed with the operation?";

constexpr char kRevertWarning[] =
    "Warning:\n\n"
    "\tThis will clear the current NVRAM ZEFN profile settings of this HBA port.\n"
    "\tThe driver ZEFN profile settings will not take effect until the next reboot.\n"
    "\tDo you want to proceed with the operation?";

// Whether the user agreed. Either way he has been told what came of it.
bool ConfirmAndSet(DeviceRecord& port, const char* warning, const ScmrProfileSetting& profile) {
  if (GetConfirmation(warning) != kYes) {
    SayAborted();
    return false;
  }
  const char* in_force = "";
  MenuPrint(
      CoreSetSCMRProfile(port, profile, &in_force) == 0
          ? "HBA instance %u (%s) configuration has been updated. System reboot not required.\n"
          : "HBA instance %u (%s) configuration could not be updated!\n",
      port.instance, port.model().c_str());
  if (*in_force) MenuPrint("%s\n", in_force);
  return true;
}

int SetPolicy(DeviceRecord& port, ScmrProfileSetting profile, uint8_t policy) {
  profile.control = kScmrProfileFromNvram;
  profile.policy = policy;
  ConfirmAndSet(port, kSetWarning, profile);
  PressEnter();
  return kDone;
}

int Revert(DeviceRecord& port, ScmrProfileSetting profile) {
  profile.control = kScmrProfileFromDriver;
  if (!ConfirmAndSet(port, kRevertWarning, profile)) return VUMO_RETURN_TO_CURR_MENU;
  PressEnter();
  return kDone;
}

int Refresh(DeviceRecord& port) {
  MenuPrint("Refreshing configuration. Please wait...,");
  ScmrProfileSetting profile;
  MenuPrint(CoreGetSCMRProfile(port, profile) == 0
                ? "Done\n"
                : "Unable to read current ZEFN profile configuration!\n");
  return kDone;
}

}  // namespace

int ConfigureSCMRProfileMenu(DeviceRecord* port) {
  if (!port) return VUMO_RETURN_TO_CURR_MENU;
  ScmrProfileSetting profile;
  if (CoreGetSCMRProfile(*port, profile) != 0) profile = {.disabled = profile.disabled};

  Menu menu{.title = "ZEFN Profile", .policy = {.on_back = VUMO_RETURN_TO_CURR_MENU}};
  for (const CodeText& policy : kPolicies) {
    menu.items.push_back({.text = MarkedIf(policy.code == profile.policy, policy.text),
                          .action = [&] { return SetPolicy(*port, profile, policy.code); }});
  }
  if (profile.control == kScmrProfileFromNvram) {
    menu.items.push_back(
        {.text = "Revert to Driver Settings", .action = [&] { return Revert(*port, profile); }});
  } else {
    menu.items.push_back({.text = "Refresh", .action = [&] { return Refresh(*port); }});
  }
  return RunMenu(menu, [](int result) { return result == kDone; });
}

}  // namespace kavu
