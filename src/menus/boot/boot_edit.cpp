/*
 * Carries an edit from the boot menus to the adapter. EditBootSettings reads the settings into a
 * local record and lends it to a menu; switch choices go into that record and the user's table,
 * while drives wait in g_ZDMBootDeviceList. The save action hands record and queue on to be
 * written, but only when g_bIsConfigChange is set.
 */
#include "menus/boot/boot_edit.h"

#include <utility>

#include "adapter/verified_write.h"
#include "command/user_parameters.h"
#include "frame/os.h"
#include "frame/scope_guard.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "nvram/boot/boot_mode.h"
#include "nvram/boot/boot_status.h"
#include "nvram/boot/fcp_devices.h"
#include "nvram/boot/messages.h"
#include "nvram/boot/nvme_devices.h"
#include "nvram/boot/settings.h"
#include "nvram/store.h"

namespace kavu {
namespace {

void SayNotSaved(const DeviceRecord& port, int status = kOk) {
  if (const std::optional<Outcome> failure = BootWriteFailure(port, status)) {
    MenuPrint("%s\n", failure->message.c_str());
    return;
  }
  MenuPrint("Boot device settings failed. Changes has not been saved to HBA %u.\n", port.instance);
}

void NoteSwitchChange(const BootSwitchMenu& setting, int value) {
  g_bIsConfigChange = true;
  SetNoRebootRequired(false);
  // In UEFI mode Selectable Boot follows the boot code switch in the opposite sense: DisableBIOS 0
  // puts 1 in the table under ES, and 1 puts 0. The test compares addresses, so callers must pass
  // kBootCodeSwitch itself, not a copy.
  if (&setting == &kBootCodeSwitch && GetBfsConfigMode() == kBootModeUefi) {
    AddUserNVRAMConfig(kSelectableBootSwitch.alias, value == 0);
  }
}

int Set_Boot_Device(DeviceRecord& port, HBAParamsRecord& record, BootRequests list) {
  if (const Outcome merge = UpdateBootDeviceEntryList(port, record, list); merge.failed) {
    MenuPrint("%s",
              merge.result == kLunNotFound ? "Selected LUN is not found!" : merge.message.c_str());
    return merge.result;
  }
  if (const char* in_force = ""; const int status = SetBootDeviceInfo(port, record, in_force)) {
    SayNotSaved(port, status);
    if (*in_force != '\0') MenuPrint("%s\n", in_force);
    return status;
  }
  const int status = PostVerifyHBAParameter(port);
  if (status != kOk) {
    SayNotSaved(port, kWrittenNotVerified);
  } else if (IsNoRebootRequired()) {
    MenuPrint("Configuration updated. Changes have been saved to HBA %u", port.instance);
  } else {
    SayParametersSavedForReboot(port.instance);
  }
  // Resets the flag for the next save. The early returns above skip this, so a retry after a
  // failed merge or write still knows that a reboot is needed.
  SetNoRebootRequired(true);
  return status;
}

int SaveNvmeDrives(DeviceRecord& port, const HBAParamsRecord& record, FcNVMeBootParams& block) {
  const char* in_force = "";
  const int status = SetNVMeBootConfiguration(port, record, block, g_ZDMBootDeviceList, in_force);
  if (status != kOk) {
    SayNotSaved(port, status);
    if (*in_force != '\0') MenuPrint("%s\n", in_force);
  } else {
    MenuPrint("Boot device settings updated. Changes have been saved to HBA instance %u",
              port.instance);
  }
  return status;
}

// The queue outlives a save, so each save merges all of it again. What could not be written
// still counts as changed, so that the next save tries again.
MenuItem SaveItemOf(std::function<int()> write) {
  const auto save = [write = std::move(write)] {
    if (!g_bIsConfigChange) {
      SayNoChanges();
    } else if (write() == kOk) {
      // Cleared only after a write that succeeded. The action gives kOk either way, since `write`
      // has already told the user of a failure.
      g_bIsConfigChange = false;
    }
    PressEnter();
    return kOk;
  };
  return {.text = "Save", .action = save};
}

}  // namespace

bool g_bIsConfigChange = false;

int Menu_ConfigureBootParameters(HBAParamsRecord& record, const BootSwitchMenu& setting) {
  const int pending = RetrieveValueFromUserNVRAMConfig(setting.alias);
  // A value in the user's table wins over the record: with 1 in the table and 0 in the record, the
  // menu starts from 1.
  const int current = pending != kNotGiven ? pending : static_cast<int>(record.*setting.member);
  const auto store = [&](int value) {
    AddUserNVRAMConfig(setting.alias, value);
    record.*setting.member = value;
    // Choosing the current value stores it again but does not count as a change.
    if (value != current) NoteSwitchChange(setting, value);
  };
  return ChooseValue({
      .title = &setting == &kBootCodeSwitch && IsBiosBootMode() ? "Adapter BIOS" : setting.title,
      .items = SwitchItems(!setting.inverted, setting.inverted),
      .current = current,
      .store = store,
  });
}

int EditBootSettings(DeviceRecord& port, const std::function<int(HBAParamsRecord&)>& menu) {
  // Set up before the read, so that the queue and the table are reset on the refusal path too.
  const ScopeGuard drop_unsaved([] {
    FreeZDMBootDeviceList();
    InitializeParamTable();
  });
  HBAParamsRecord record;
  return GetBootDeviceInfo(port, record) == kOk ? menu(record) : RefuseBootEdit(port);
}

int RefuseBootEdit(const DeviceRecord& port) {
  SayNotSaved(port);
  PressEnter();
  return VUMO_RETURN_TO_PREV_MENU;
}

MenuItem SaveItem(DeviceRecord& port, HBAParamsRecord& record) {
  // The closure refers to the port and the record, so both must outlive the menu that holds this
  // item.
  return SaveItemOf([&] { return Set_Boot_Device(port, record, g_ZDMBootDeviceList); });
}

MenuItem SaveItem(DeviceRecord& port, const HBAParamsRecord& record, FcNVMeBootParams& block) {
  return SaveItemOf([&] { return SaveNvmeDrives(port, record, block); });
}

}  // namespace kavu
