/*
 * Carries out the commands that change boot settings, each as a chain of read, change, write and
 * report. The device setters first refuse an unfit port, then read the current record, lay the
 * user's switches over it and compare the requests with it before they merge and store them. The
 * FCP and switch commands end by reading the NVRAM back, while the NVMe command reports straight
 * from its write. The requests come from g_ZDMBootDeviceList, which is only read here. The first
 * step that fails reports its message and ends the command.
 */
#include "nvram/boot/set_commands.h"

#include "adapter/verified_write.h"
#include "frame/os.h"
#include "frame/text.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "nvram/boot/boot_mode.h"
#include "nvram/boot/boot_status.h"
#include "nvram/boot/fcp_devices.h"
#include "nvram/boot/messages.h"
#include "nvram/boot/nvme_devices.h"
#include "nvram/boot/settings.h"
#include "nvram/store.h"
#include "nvram/user_changes.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr size_t kModelSize = 32;

// 0, or the result of a refusal that has been reported.
int RefuseUnfitPort(const DeviceRecord& port, const std::string& model) {
  // The virtual port is tested first, so it gets its own message and not the one about an
  // unsupported adapter.
  if (isVirtualPortHBA(port)) return Report(NotOnVirtualPort(port));
  return isAdapterSupported(port) ? kOk : Report(BootAdapterUnsupported(port, model));
}

// The port's settings, with those of the user's switches that it takes. A failed read is
// reported, and its result returned.
int ReadWithUserSwitches(DeviceRecord& port, HBAParamsRecord& record) {
  const int status = GetBootDeviceInfo(port, record);
  if (status != kOk) return Report(BootSettingsUnreadable(port, kBootSettingsUnreadable));
  // The result is dropped on purpose of the device setters: a switch that the port does not take
  // does not stop the device requests. SetSelectableBootOption calls the same function and does
  // stop.
  UpdateUserNVRAMConfig(port, record);
  return kOk;
}

// The caller picks the result: the FCP setter passes kOk, so a repeated device is no error there,
// while the NVMe setter passes kBootDeviceRepeated.
Outcome AlreadyConfigured(const DeviceRecord& port, int result) {
  return Failure(result, "This storage device is already configured as a boot device of HBA %u",
                 port.instance);
}

Outcome BootSettingsNotSaved(const DeviceRecord& port, int status) {
  // A status for which BootWriteFailure has an outcome of its own keeps that one; the general
  // message below serves the rest.
  if (std::optional<Outcome> failure = BootWriteFailure(port, status)) return *failure;
  return Failure(CommandResult(status, kNvramWriteFailed),
                 "Boot device settings failed. Changes has not been saved toHBA %u (%s)!",
                 port.instance, port.model().c_str());
}

Outcome BootSettingsSaved(const DeviceRecord& port, bool reboot) {
  // The reboot flag picks the wording and is also handed to WithReboot, so the two agree.
  return WithReboot(
      Success(kOk,
              reboot ? "Boot device settings have been saved toHBA %u (%s) and require a reboot."
                     : "Boot device settings have been saved to HBA %u (%s).",
              port.instance, port.model().c_str()),
      reboot);
}

// Reads the NVRAM back after a write, and reports the end of the command.
// The write has been read back already: a read that fails now leaves it written, not unsaved.
// Whatever the change, the new drives are then most likely in force, and the words say that they
// were written.
int VerifyAndReport(DeviceRecord& port) {
  if (PostVerifyHBAParameter(port) == zdm::kOk) {
    return Report(BootSettingsSaved(port, !IsNoRebootRequired()));
  }
  return Report(BootSettingsNotSaved(port, kWrittenNotVerified));
}

}  // namespace

// Sets or clears FCP devices. Every early return has already reported its reason, so callers must
// not report the result again.
int SetAdapterBootDevices(DeviceRecord& port) {
  if (const int refusal = RefuseUnfitPort(port, DisplayModel(port))) return refusal;
  HBAParamsRecord record;
  if (const int status = ReadWithUserSwitches(port, record)) return status;

  // The search has to come before the merge. Once the requests are in the record, each would look
  // like a repeat of what is stored.
  const BootChange change = SearchBootDeviceEntryList(record, g_ZDMBootDeviceList);
  if (change == BootChange::kRepeat) return Report(AlreadyConfigured(port, kOk));
  const Outcome merge = UpdateBootDeviceEntryList(port, record, g_ZDMBootDeviceList);
  if (merge.failed) return Report(merge);
  // `in_force` lives as long as the if statement, so the sentence that the write leaves in it can
  // still join the failure message.
  if (std::string in_force; const int status = SetBootDeviceInfo(port, record, in_force)) {
    return Report(WithInForce(BootSettingsNotSaved(port, status), in_force));
  }
  return VerifyAndReport(port);
}

int SetAdapterNVMeBootDevices(DeviceRecord& port) {
  if (const int refusal = RefuseUnfitPort(port, port.model())) return refusal;
  HBAParamsRecord record;
  if (const int status = ReadWithUserSwitches(port, record)) return status;
  FcNVMeBootParams block;
  const int read = GetNVMeBootDeviceEntries(port, block);
  // A port without a boot configuration is no failure: its first drive is set this way. Any other
  // failed read ends the command, since the write builds on this block.
  if (read != kOk && read != kNoBootConfiguration)
    return Report(BootSettingsUnreadable(port, read));

  PrintNVMeBootDeviceList(g_ZDMBootDeviceList);
  if (SearchNVMeBootDeviceEntryList(record, block, g_ZDMBootDeviceList) == BootChange::kRepeat) {
    return Report(AlreadyConfigured(port, kBootDeviceRepeated));
  }
  std::string in_force;
  // Takes both the record, for the switches, and the block, for the drives. Success is reported
  // without VerifyAndReport and without asking for a reboot.
  const int status = SetNVMeBootConfiguration(port, record, block, g_ZDMBootDeviceList, in_force);
  return Report(status != kOk ? WithInForce(BootSettingsNotSaved(port, status), in_force)
                              : BootSettingsSaved(port, /*reboot=*/false));
}

int SetBootDevicesOfMode(DeviceRecord& port) {
  return HasBootMode(kBootModeNvme) ? SetAdapterNVMeBootDevices(port) : SetAdapterBootDevices(port);
}

int ClearBootDevices(DeviceRecord& port) {
  // The setter repeats this check with its own form of the model name. A port refused here returns
  // at once, so the refusal is reported only once.
  const int refusal = RefuseUnfitPort(port, StripEndWhiteSpace(port.exact_model(), kModelSize));
  return refusal != kOk ? refusal : SetBootDevicesOfMode(port);
}

int SetAutoBootDevices(DeviceRecord& port) {
  if (const int refusal = RefuseUnfitPort(port, DisplayModel(port))) return refusal;
  HBAParamsRecord record;
  if (GetBootDeviceInfo(port, record) != kOk) {
    return Report(BootSettingsUnreadable(port, kBootSettingsUnreadable));
  }
  // Nothing is written when slot 0 is empty, the BIOS is on and selectable boot is exactly 1. With
  // slot 0 empty but selectable boot 0, the command goes on to write. The message is a failure in
  // form, but its result is kOk.
  if (record.BootSlots[0].port_name == Wwn{} && record.DisableBIOS == 0 &&
      record.EnableSelectableBoot == 1) {
    return ReportFailure(kOk, "Current HBA already configured with BIOS boot default (HBA %u).",
                         port.instance);
  }
  // Both edits touch only the record in memory; SetBootDeviceInfo below stores them together. The
  // request list plays no part.
  ClearPrimaryBootDevice(record);
  SetBiosBoot(record, true);
  if (std::string in_force; const int status = SetBootDeviceInfo(port, record, in_force)) {
    if (const std::optional<Outcome> failure = BootWriteFailure(port, status)) {
      return Report(*failure);
    }
    return Report(
        WithInForce(Failure(CommandResult(status, kNvramWriteFailed),
                            "Unable to set the BIOS boot default on HBA %u!", port.instance),
                    in_force));
  }
  return VerifyAndReport(port);
}

int SetSelectableBootOption(DeviceRecord& port) {
  HBAParamsRecord record;
  if (GetBootDeviceInfo(port, record) != kOk) {
    return Report(BootSettingsUnreadable(port, kBootSettingsUnreadable));
  }
  // The switches are all that this command changes, so a refusal ends it before anything is
  // written.
  if (const int refusal = UpdateUserNVRAMConfig(port, record)) return refusal;
  if (std::string in_force; const int status = SetBootDeviceInfo(port, record, in_force)) {
    return Report(WithInForce(BootSettingsNotSaved(port, status), in_force));
  }
  return VerifyAndReport(port);
}

}  // namespace kavu
