#include "zdm/status.h"

#include <utility>

extern "C" const char* ZDGetErrorString(zdm::Status status) {
  using namespace zdm;
  constexpr std::pair<Status, const char*> kTexts[] = {
      {kOk, "Success"},
      {kFatal, "Fatal error"},
      {kDriverNotSupported, "Not supported by the driver"},
      {kCtRejected, "CT request rejected"},
      {kInvalidVirtualPort, "Invalid virtual port"},
      {kCheckCondition, "SCSI check condition"},
      {kReservationConflict, "SCSI reservation conflict"},
      {kRebootToActivate, "Activation needs a reboot"},
      {kInvalidParameter, "Invalid parameter"},
      {kInvalidHandle, "Invalid handle"},
      {kNotSupported, "Not supported"},
      {kBusy, "Device busy"},
      {kPending, "Request pending"},
      {kSuspended, "Request suspended"},
      {kRetryPending, "Retry pending"},
      {kDataOverrun, "Data overrun"},
      {kDataUnderrun, "Data underrun"},
      {kDeviceNotFound, "Device not found"},
      {kCopyError, "Copy error"},
      {kMailboxError, "Mailbox command failed"},
      {kUnknownStatus, "Unknown driver status"},
      {kHbaNotReady, "Adapter not ready"},
      {kBufferTooSmall, "Buffer too small"},
      {kUnsupportedFeature, "Unsupported feature"},
      {kNoMemory, "Out of memory"},
      {kFailed, "Request failed"},
      {kOldStoreFormat, "Old persistent data format"},
      {kPartialData, "Partial data"},
      {kNoData, "No data"},
      {kNoDump, "No firmware dump"},
      {kAdapterBusy, "Adapter busy"},
      {kAccessDenied, "Access denied"},
      {kNoMpiDump, "No MPI firmware dump"},
      {kUpdateInProgress, "Flash update in progress"},
      {kRebootNeeded, "Reboot needed"},
      {kDumpInFile, "Dump saved to a file"},
      {kLockedDown, "Adapter is locked down"},
      {kDportTestFailed, "D-Port test failed"},
  };
  for (const auto& [value, text] : kTexts) {
    if (value == status) return text;
  }
  return "Unknown error";
}
