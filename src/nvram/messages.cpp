#include "nvram/messages.h"

#include "adapter/verified_write.h"
#include "frame/console.h"
#include "frame/os.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "nvram/nvram_status.h"

namespace kavu {

Outcome ParametersSaved(const DeviceRecord& port, bool reboot) {
  return WithReboot(
      Success(kOk, "HBA Parameters update complete. Changes have been saved to HBA %u%s.",
              port.instance, reboot ? kRebootNotice : ""),
      reboot);
}

Outcome ParametersSaved(const DeviceRecord& port) {
  return ParametersSaved(port, !IsNoRebootRequired());
}

Outcome ParametersUnreadable(const DeviceRecord& port) {
  return Failure(kNvramReadFailed, "Unable to retrieve HBA parameters of HBA %u (%s)!",
                 port.instance, port.model().c_str());
}

Outcome NvramSignatureInvalid(const DeviceRecord& port) {
  return Failure(kNvramImageInvalid, "NVRAM of HBA %u (%s) has no valid signature or checksum!",
                 port.instance, port.model().c_str());
}

Outcome NvramUnreadable(const DeviceRecord& port) {
  return Failure(kNvramReadFailed, "Unable to read NVRAM of HBA %u (%s)!", port.instance,
                 port.model().c_str());
}

Outcome ParameterUpdateUnsupported(const DeviceRecord& port) {
  return Failure(kAdapterUnsupported,
                 "HBA Parameters update is not supported with selected HBA %u!", port.instance);
}

Outcome ParametersNotVerified(const DeviceRecord& port, int result) {
  return Failure(result, "HBA Parameters were written to HBA %u (%s), but could not be verified!",
                 port.instance, port.model().c_str());
}

Outcome ParameterUpdateFailed(const DeviceRecord& port, int result) {
  if (result == kWrittenNotVerified) return ParametersNotVerified(port);
  return Failure(CommandResult(result, kNvramWriteFailed),
                 "Failed to update HBA parameters of selected HBA %u!", port.instance);
}

Outcome ProgrammingFailed(const DeviceRecord& port, int result) {
  if (result == kWrittenNotVerified) return ParametersNotVerified(port);
  return Failure(CommandResult(result, kNvramWriteFailed),
                 "Failed to program HBA parameters (HBA %u)!", port.instance);
}

Outcome NvramLeftForCard(const DeviceRecord& port, const DeviceRecord& unread) {
  return Failure(kDeviceCallFailed,
                 "Unable to update NVRAM of HBA %u (%s) while HBA %u, which may share its card, "
                 "could not be read! Its previous settings are in force.",
                 port.instance, port.model().c_str(), unread.instance);
}

Outcome OperationUnsupported(const DeviceRecord& port, const std::string& model, int result) {
  return Failure(result, "Operation is not supported with current HBA %u (%s)!", port.instance,
                 model.c_str());
}

Outcome VirtualPortIgnored(const DeviceRecord& port) {
  return Failure(kVirtualPortRefused, "Ignored virtual HBA (%s)!", ColonHex(port.wwpn()).c_str());
}

Outcome NvramFileRefused(const DeviceRecord& port, const std::string& path, int result,
                         PortScope scope) {
  switch (result) {
    case kCannotOpenFile:
      return Failure(result, "Unable to open NVRAM file (%s)!", path.c_str());
    case kReadError:
      return Failure(result, "Unable to read file %s (Read error) !", path.c_str());
    case kNvramFileMismatch:
      if (scope == PortScope::kOne) {
        return Failure(
            result,
            "Update aborted (Invalid file). Please select a different file for this HBA %u (%s)!",
            port.instance, DisplayModel(port).c_str());
      }
      return Failure(result,
                     "Skipping HBA Parameters Update on HBA %u - %s.\nIncorrect NVRAM file for "
                     "this HBA (WWPN %s)!",
                     port.instance, DisplayModel(port).c_str(), ColonHex(port.wwpn()).c_str());
    case kNvramFileTooShort:
      return Failure(result, kNvramFileSizeText);
    case kFileCorrupted:
      return Failure(result, "Selected file (%s) appears to be corrupted!", path.c_str());
    case kNvramReadFailed:
      return ParametersUnreadable(port);
    default:
      return Failure(result, "Selected file (%s) appears to have invalid data!", path.c_str());
  }
}

void AnnounceParameterUpdate(const DeviceRecord& port) {
  if (output.bXmlOutPut) return;
  vumoPrint("Updating HBA Parameters on HBA %u - %8s. Please wait...", port.instance,
            DisplayModel(port).c_str());
}

void AnnounceRestore(const DeviceRecord& port, const std::string& model) {
  if (output.bXmlOutPut) return;
  vumoPrint("Restoring default nvram settings of HBA %u - %s. Please wait...", port.instance,
            model.c_str());
}

int ReportForPort(const DeviceRecord& port, const Outcome& outcome, xml::AdapterStyle style) {
  if (!output.bXmlOutPut) return Report(outcome);
  const xml::AdapterElement adapter(port, style);
  xml::WriteStatus(XmlStatusOf(outcome));
  return outcome.result;
}

}  // namespace kavu
