#include "nvram/set_parameters.h"

#include "adapter/verified_write.h"
#include "frame/format.h"
#include "frame/os.h"
#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "nvram/all_ports.h"
#include "nvram/messages.h"
#include "nvram/nvram_status.h"
#include "nvram/store.h"
#include "nvram/user_changes.h"
#include "report/port_walk.h"

namespace kavu {
namespace {

struct ParameterChange {
  Outcome outcome = {};
  int refusal = kOk;  // of the request, which has been reported; there is no outcome then
};

ParameterChange ChangeParameters(DeviceRecord& port, NvramSet which) {
  if (!isAdapterSupported(port)) return {ParameterUpdateUnsupported(port)};
  HBAParamsRecord record;
  if (GetHBAParamsInfo(port, record, which) != kOk) return {ParametersUnreadable(port)};
  if (const int refusal = UpdateUserNVRAMConfig(port, record)) return {.refusal = refusal};
  std::string in_force;
  const int status = UpdateHBAParameters(port, record, in_force);
  if (status == kNvramImageInvalid) return {NvramSignatureInvalid(port)};
  if (status == kWrittenNotVerified) return {ParametersNotVerified(port)};
  if (status != kOk) {
    return {WithInForce(Failure(kNvramWriteFailed,
                                "Unable to update HBA Parameters of this HBA %u!", port.instance),
                        in_force)};
  }
  // Written and reloaded: the new values are most likely in force.
  if (PostVerifyHBAParameter(port) != kOk) return {ParametersNotVerified(port)};
  return {ParametersSaved(port)};
}

}  // namespace

int SetAdapterNVRAM(DeviceRecord* port, NvramSet which) {
  if (port == nullptr) {
    return ReportFailure(kAdapterNotFound, "Please specify the HBA instance or WWPN number!");
  }
  const ParameterChange change = ChangeParameters(*port, which);
  return change.refusal != kOk ? change.refusal : Report(change.outcome);
}

int SetAllAdapterNVRAM(NvramSet which) {
  return InOneDocument([which](xml::Document& document) {
    int result = kOk;
    int last_refusal = kOk;
    int supported = 0;
    int updated = 0;
    PortFailures failures;
    // A port that could not be read is named and not written, nor is its card where a store
    // switches the card's copy, and that fails the change.
    const auto say = [&](const Outcome& unread) {
      if (!output.bXmlOutPut) Report(unread);
      failures.Add(unread);
      return result = unread.result;
    };
    CardGuard unread_ports(say);
    for (DeviceRecord& port : GetMyDeviceList()) {
      const bool writable = port.identity_unread || isAdapterSupported(port);
      if (const DeviceRecord* unread =
              writable ? NvramWriteBlockedBy(unread_ports, port) : nullptr) {
        ++supported;
        if (unread != &port) say(NvramLeftForCard(port, *unread));
        continue;
      }
      const ParameterChange change = ChangeParameters(port, which);
      const Outcome& outcome = change.outcome;
      if (outcome.result != kAdapterUnsupported) ++supported;
      if (change.refusal != kOk) {
        last_refusal = change.refusal;
        continue;
      }
      if (!output.bXmlOutPut) Report(outcome);
      if (outcome.failed) {
        result = outcome.result;
        failures.Add(outcome);
      } else {
        ++updated;
      }
    }
    Trace("SetAllAdapterNVRAM: Updated %d out of %d adapter ports.", updated, supported);

    if (result == kOk && updated == 0) result = last_refusal;
    if (result == kOk) {
      document.SetStatus({.reboot = !IsNoRebootRequired()});
    } else {
      document.Fail(failures.After(
          Format("Unable to update all HBA ports (%d out of %d)!", updated, supported)));
    }
    return result;
  });
}

}  // namespace kavu
