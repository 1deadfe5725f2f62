#include "vport/qos/requests.h"

#include <utility>

#include "command/hooks.h"
#include "frame/console.h"
#include "frame/format.h"
#include "frame/log.h"
#include "inventory/device_list.h"
#include "report/outcome.h"
#include "vport/qos/validation.h"
#include "vport/vport_status.h"
#include "vport/vsan/user_fabrics.h"
#include "xml/adapter_element.h"

namespace kavu {
namespace {

std::vector<QoSvPortRequest> g_ParsingQoSvPortList;
std::vector<FabricQoSRequest> g_ParsingVSANList;

void ForgetRequests() {
  g_ParsingQoSvPortList = {};
  g_ParsingVSANList = {};
}
const Hook forget_at_reset(HookEvent::kCommandReset, ForgetRequests);
const Hook forget_when_refused(HookEvent::kParseError, ForgetRequests);

int Apply(const DeviceRecord& port, QoSvPortRequest& request) {
  Trace("UpdateVirtualPorts: Lock=%d Enable=%d Type=%d Value=%f", request.lock, request.enable,
        request.type, request.value);
  bool type_changed = false;
  if (const int status = ValidateQoSvPortUpdateOptions(port, request, type_changed)) return status;
  const int status = SetvPortQoS(*FindDeviceInDeviceListByDeviceWWPN(request.wwpn),
                                 {.type = request.type,
                                  .lock = request.lock,
                                  .enable = request.enable,
                                  .value = static_cast<int>(request.value)});
  return status == 0 && type_changed ? UpdateQoSForVPortsPerHBA(port, request.type) : status;
}

std::string NotUpdatedText(const Wwn& wwpn, const std::string& reason) {
  return Format("Unable to update vPort %s.  %s", ColonHex(wwpn).c_str(), reason.c_str());
}

Outcome OutcomeOf(const QoSvPortRequest& request, int status) {
  const std::string name = ColonHex(request.wwpn);
  const auto failure = [&](const std::string& text) { return Failure(status, "%s", text.c_str()); };
  const auto not_updated = [&](const std::string& reason) {
    return failure(NotUpdatedText(request.wwpn, reason));
  };
  switch (status) {
    case 0:
      return Success(0, "Successfully updated QoS Settings for vPort WWPN: %s", name.c_str());
    case kQoSDisabled:
      return Failure(status, "QoS settings of vPort %s is currently disabled!", name.c_str());
    case kInvalidVportName:
      return Failure(status, "Specified WWPN=%s is not a virtual port!", name.c_str());
    case kNoMatchingVport:
      return Failure(status, "Unable to find maching vPort %s!", name.c_str());
    case kVportLocked:
      return not_updated("The selected vPort is currently locked!");
    case kVportOfOtherPort:
      return not_updated("The selected vPort does not belong to the physical port!");
    case kSpeedOutOfRange:
      return not_updated(Format("The new QoS bandwidth speed (%.02f %s) is out of range!",
                                request.value, request.unit == SpeedUnit::kMbps ? "Mbps" : "Gbps"));
    case kVportEnableNotStored:
    case kVportLockNotStored:
    case kBandwidthExhausted:
      return failure(QoSFailureText(request.wwpn, status));
    default:
      return Failure(kQoSNotSet, "%s", QoSFailureText(request.wwpn, kQoSNotSet).c_str());
  }
}

// After these the remaining requests are dropped.
bool EndsUpdate(int status) {
  return status == kSpeedOutOfRange || status == kBandwidthExhausted ||
         status == kInvalidVportName || status == kNoMatchingVport || status == kVportOfOtherPort;
}

// Some of the messages are longer than Report would print.
int ReportRequest(const Outcome& outcome) {
  if (output.bXmlOutPut) {
    const xml::AdapterElement adapter(nullptr);
    xml::WriteStatus(XmlStatusOf(outcome));
  } else {
    PrintWholeLine(outcome.message);
  }
  return outcome.result;
}

int ReportFabric(int vsan_id, const Outcome& outcome) {
  if (output.bXmlOutPut) XML_EmitVirtualFabricHeaderFooter(vsan_id, true, true);
  return Report(outcome);
}

}  // namespace

std::vector<QoSvPortRequest>& GetUserQoSvPortList() { return g_ParsingQoSvPortList; }

void FreeParsingvPortList() {
  Trace("FreeParsingvPortList: Enter...");
  g_ParsingQoSvPortList = {};
  Trace("FreeParsingvPortList: Exit...");
}

std::vector<FabricQoSRequest>& GetParsingVSANList() { return g_ParsingVSANList; }

void FreeParsingvSANList() { g_ParsingVSANList = {}; }

int UpdateVirtualPorts(const DeviceRecord* port) {
  std::vector<QoSvPortRequest> requests = g_ParsingQoSvPortList;
  FreeParsingvPortList();
  if (!port) return ReportAdapterNotFound();
  xml::Document document(output.bXmlOutPut);
  document.OmitStatus();
  int status = 0;
  for (QoSvPortRequest& request : requests) {
    status = ReportRequest(OutcomeOf(request, Apply(*port, request)));
    if (EndsUpdate(status)) break;
  }
  return status;
}

int UpdateVirtualFabrics(const DeviceRecord* port) {
  const std::vector<FabricQoSRequest> requests = std::exchange(g_ParsingVSANList, {});
  if (!port) return ReportAdapterNotFound();
  xml::PortDocument document(port, {.document = output.bXmlOutPut, .adapter = output.bXmlOutPut});
  document.OmitStatus();
  int status = 0;
  for (const auto& [id, qos] : requests) {
    if (!DoesVSANExist(id)) {
      return ReportFabric(id, Failure(kFabricUnknown, "Virtual Fabric %d does not exist!", id));
    }
    status = AddUserVSANParameters(id, qos, {}, FabricCommand::kSetQoS);
    if (status != 0) continue;
    ReportFabric(id,
                 Success(0, "VF QoS Priority Settings completed with good status for VF %d", id));
  }
  return status;
}

std::string QoSFailureText(const Wwn& wwpn, int status) {
  const std::string name = ColonHex(wwpn);
  if (status == kVportEnableNotStored || status == kVportLockNotStored) {
    return Format("Failed to update QoS %s state of vPort %s!",
                  status == kVportEnableNotStored ? "enable" : "locked", name.c_str());
  }
  if (status == kBandwidthExhausted) {
    return NotUpdatedText(wwpn, "The new QoS value exceeds the maximum QoS limit!");
  }
  return Format(
      "Unable to set HBA QoS of vPort WWPN: %s (Error=%d).\nPossible causes are:\n"
      "    1. Incorrect/old Firmware Preload Table is loaded for the specific adapter type.\n"
      "    2. The current O/S does not support MSI-X!\n"
      "    3. Insufficient system resources to support QoS!",
      name.c_str(), status);
}

}  // namespace kavu
