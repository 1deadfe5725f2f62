#include "vport/npiv/listing.h"

#include "frame/console.h"
#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "inventory/device_list.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "vport/npiv/request.h"
#include "vport/npiv/selection.h"
#include "vport/vport_status.h"

namespace kavu {
namespace {

Rows GatherRows(const AdapterEntry& vport) {
  return {
      {"HBA Instance", xml::IsFormat2() ? "Instance" : "Port", std::to_string(vport.Instance)},
      {"HBA Model", "Model", FieldText(vport.Model)},
      {"HBA Description", "Description", FieldText(vport.Description)},
      {"Virtual Port", "VirtualPort", std::to_string(vport.VPortId)},
      {"Node Name", "WWNN", ColonHex(vport.WWNN)},
      {"Port Name", "WWPN", ColonHex(vport.WWPN)},
      {"Port ID", "PortID", ColonHex(vport.PortId)},
      {"Serial Number", "SerialNumber", FieldText(vport.SerialNumber)},
      {nullptr, "BoundVF", std::to_string(vport.BoundFabric)},
  };
}

int ShowVport(const AdapterEntry& vport) {
  return output.bXmlOutPut ? XML_EmitVirtualPortInfo(vport, xml::kAdapterOnly)
                           : PrintVirtualPortInfo(vport);
}

}  // namespace

int PrintVirtualPortInfo(const AdapterEntry& vport) {
  PrintRule();
  PrintRows(GatherRows(vport));
  return 0;
}

int XML_EmitVirtualPortInfo(const AdapterEntry& vport, xml::Framing framing) {
  if (!FindDeviceInDeviceListByDeviceNumber(vport.Instance)) {
    XML_EmitStatusMessage(xml::kStatusFailed, kNoAdaptersText, 0, framing.document,
                          framing.document);
    return kAdapterNotFound;
  }
  const xml::PortDocument document(nullptr, framing);
  xml::Element element("GeneralInfo");
  EmitRows(element, GatherRows(vport));
  return 0;
}

int ListMarkedVports(const DeviceRecord& port, std::vector<AdapterEntry*> vports,
                     int (*show)(const AdapterEntry& vport)) {
  if (const int refusal = NeedsVportChip(port)) return refusal;
  const auto name = RequestedVport();
  std::erase_if(vports, [&](const AdapterEntry* vport) {
    return vport->Selected != 1 || (name && WwpnOf(*vport) != *name);
  });
  if (vports.empty()) {
    if (name) return ReportNoSuchVport(port, *name, kVportNotListed);
    return ReportFailure(kNoMatchingVport, "HBA %u does not have any virtual port!", port.instance);
  }
  const xml::Document document(output.bXmlOutPut);
  int result = 0;
  for (const AdapterEntry* vport : vports) result = show(*vport);
  return result;
}

int ListVirtualPortsHBA(const DeviceRecord& port) {
  return ListMarkedVports(port, VportEntriesOf(port), ShowVport);
}

int CmdLineListVirtualPortsHBA(const DeviceRecord& port) {
  MarkRequestedVports(port);
  return ListVirtualPortsHBA(port);
}

}  // namespace kavu
