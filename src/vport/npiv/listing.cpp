#include "vport/npiv/listing.h"

#include "frame/console.h"
#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "report/lines.h"
#include "report/outcome.h"
#include "report/port_walk.h"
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

// What a listing of all the port's virtual ports could not read: the driver's list, or each port
// that the driver lists and discovery could not read.
std::optional<Outcome> UnreadVports(const DeviceRecord& port, const DriverVports& listed) {
  if (listed.incomplete) return PortUnread(port);
  if (listed.unlisted.empty()) return std::nullopt;
  PortFailures failures;
  for (const Wwn& wwpn : listed.unlisted) {
    failures.Add(Failure(kDeviceCallFailed, "Unable to read vPort %s of HBA %u (%s)!",
                         ColonHex(wwpn).c_str(), port.instance, DisplayModel(port).c_str()));
  }
  return Failure(kDeviceCallFailed, "%s", failures.text().c_str());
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
                     int (*show)(const AdapterEntry& vport), const std::optional<Outcome>& unread) {
  if (const int refusal = NeedsVportChip(port)) return refusal;
  const auto name = RequestedVport();
  std::erase_if(vports, [&](const AdapterEntry* vport) {
    return vport->Selected != 1 || (name && WwpnOf(*vport) != *name);
  });
  if (vports.empty()) {
    if (unread) return Report(*unread);
    if (name) return ReportNoSuchVport(port, *name, kVportNotListed);
    return ReportFailure(kNoMatchingVport, "HBA %u does not have any virtual port!", port.instance);
  }
  xml::Document document(output.bXmlOutPut);
  int result = 0;
  for (const AdapterEntry* vport : vports) result = show(*vport);
  return output.bXmlOutPut && unread ? FailIfUnread(document, unread) : EndListing(unread, result);
}

int ListVirtualPortsHBA(const DeviceRecord& port) {
  return ListMarkedVports(port, VportEntriesOf(port), ShowVport);
}

int CmdLineListVirtualPortsHBA(const DeviceRecord& port) {
  MarkRequestedVports(port);
  if (!g_UserVPortOption || RequestedVport()) return ListVirtualPortsHBA(port);
  // "all": what the driver lists and discovery could not read is named after the rest, and fails.
  if (const int refusal = NeedsVportChip(port)) return refusal;
  return ListMarkedVports(port, VportEntriesOf(port), ShowVport,
                          UnreadVports(port, VportEntriesFromDriver(port)));
}

}  // namespace kavu
