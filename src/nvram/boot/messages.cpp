/*
 * Words the failures of the boot commands and pairs each with its result code. The functions
 * return an outcome for the caller to report, except the last, which reports one itself in plain
 * or XML form. An empty outcome from the ROM BIOS check means that the command may go on.
 */
#include "nvram/boot/messages.h"

#include "adapter/abilities.h"
#include "adapter/verified_write.h"
#include "frame/console.h"
#include "nvram/boot/boot_mode.h"
#include "nvram/boot/boot_status.h"
#include "nvram/boot/xml_reports.h"
#include "nvram/messages.h"
#include "nvram/nvram_status.h"

namespace kavu {

Outcome BootAdapterUnsupported(const DeviceRecord& port, const std::string& model) {
  return Failure(kAdapterUnsupported, "Unsupported HBA %u (%s)!", port.instance, model.c_str());
}

// Gives nothing for a status without a text of its own, so the caller has to supply one. Two
// different partial writes end in the same result, kNvramWriteFailed, and only their messages tell
// them apart.
std::optional<Outcome> BootWriteFailure(const DeviceRecord& port, int status) {
  switch (status) {
    case kNvramImageInvalid:
      return NvramSignatureInvalid(port);
    case kWrittenNotVerified:
      return Failure(kNvramWriteFailed,
                     "Boot device settings were written to HBA %u (%s), but could not be verified!",
                     port.instance, port.model().c_str());
    case kNvmeDrivesWithoutSwitches:
      return Failure(kNvramWriteFailed,
                     "Boot device settings failed. HBA %u (%s) boots from the new NVMe drives, but "
                     "its NVRAM keeps the old switches!",
                     port.instance, port.model().c_str());
    default:
      return std::nullopt;
  }
}

Outcome BootSettingsUnreadable(const DeviceRecord& port, int status) {
  Outcome outcome = ParametersUnreadable(port);
  // Only the result is replaced; the message stays the one for unreadable parameters.
  outcome.result = CommandResult(status, kBootSettingsUnreadable);
  return outcome;
}

Outcome NvmeBlockUnread(const DeviceRecord& port, int status) {
  // Status 88 means that the block is not valid; any other is told as a failed read.
  if (status != kNoBootConfiguration) return BootSettingsUnreadable(port, status);
  return Failure(status, "No boot configuration found on HBA %u (%s)!", port.instance,
                 port.model().c_str());
}

Outcome NvmeBootUnsupported(const DeviceRecord& port, int result) {
  return Failure(
      result, "Boot from SAN settings with NVMe devices is not supported with current HBA %u (%s)!",
      port.instance, port.model().c_str());
}

Outcome CheckRomBios(const DeviceRecord& port) {
  // In UEFI or NVMe mode the adapter is not asked at all.
  if (!IsBiosBootMode() || CoreIsBiosAvailableWithAdapter(port)) return {};
  return Failure(kNoRomBios, "Command aborted. Current HBA %u (%s) does not have ROM BIOS",
                 port.instance, port.model().c_str());
}

int ReportNoBootSettings(const DeviceRecord& port, const Outcome& outcome) {
  if (!output.bXmlOutPut) return Report(outcome);
  // An outcome whose result is kOk still has its message printed, but not as a failure.
  XML_PrintBootDeviceUnsupport(port, xml::kWholeDocument, outcome.message, outcome.result != kOk);
  return outcome.result;
}

}  // namespace kavu
