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
#include "xml/adapter_element.h"
#include "xml/document.h"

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
    // What a port says, in text in its place, and under -x in the one status, in order.
    const auto say = [&](const Outcome& outcome) {
      if (!output.bXmlOutPut) Report(outcome);
      failures.Add(outcome);
      return result = outcome.result;
    };
    const NvramWalk walk = {.writes = isAdapterSupported,
                            .say =
                                [&](const DeviceRecord& port, const Outcome& unread) {
                                  ++supported;
                                  const xml::AdapterElement adapter(
                                      &port, xml::AdapterStyle::kTabbed, output.bXmlOutPut);
                                  return say(unread);
                                },
                            .tell =
                                [&](const DeviceRecord& port, const Outcome& left) {
                                  ++supported;
                                  const xml::AdapterElement adapter(
                                      &port, xml::AdapterStyle::kTabbed, output.bXmlOutPut);
                                  return say(left);
                                }};
    const WalkResult walked = WalkNvramPorts(walk, [&](DeviceRecord& port) {
      const xml::AdapterElement adapter(&port, xml::AdapterStyle::kTabbed, output.bXmlOutPut);
      ParameterChange change;
      std::string refused;  // the words of a refusal, which its check said itself
      {
        const xml::StatusGathering gathered;
        change = ChangeParameters(port, which);
        refused = gathered.failures();
      }
      const Outcome& outcome = change.outcome;
      if (outcome.result != kAdapterUnsupported) ++supported;
      if (change.refusal != kOk) {
        last_refusal = change.refusal;
        // A change that the port's chip does not permit merely is not one for that port; any
        // other refusal is the port's failure.
        if (change.refusal == kChangeNotPermitted) return kOk;
        failures.Add(refused);
        return result = change.refusal;
      }
      if (outcome.failed) return say(outcome);
      if (!output.bXmlOutPut) Report(outcome);
      ++updated;
      return kOk;
    });
    Trace("SetAllAdapterNVRAM: Updated %d out of %d adapter ports.", updated, supported);

    if (result == kOk && updated == 0) result = last_refusal;
    if (result == kOk) {
      document.SetStatus({.reboot = !IsNoRebootRequired()});
    } else {
      document.Fail(failures.After(
          Format("Unable to update all HBA ports (%d out of %d)!", updated, supported)));
    }
    return EndChangeOfPorts(walked, result);
  });
}

}  // namespace kavu
