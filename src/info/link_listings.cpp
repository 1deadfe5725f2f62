/*
 * Shows the general information of the virtual ports that the driver lists on a port, and the
 * targets of all ports with their link speeds, by passing each entry or request on to the report
 * that already does it.
 */
#include "info/link_listings.h"

#include "frame/console.h"
#include "frame/status.h"
#include "info/general_info.h"
#include "info/targets/target_report.h"
#include "inventory/adapter_list.h"
#include "report/port_walk.h"
#include "vport/npiv/listing.h"
#include "vport/npiv/selection.h"

namespace kavu {

int ListVirtualPortsHBA_1(const DeviceRecord& port) {
  // A list that could not be read is not called empty.
  const DriverVports listed = VportEntriesFromDriver(port);
  if (listed.incomplete) return Report(PortUnread(port));
  return ListMarkedVports(port, listed.entries, [](const AdapterEntry& entry) {
    // The driver's entry is only a key to the device list. An entry without a record there gives
    // kAdapterNotFound and prints nothing.
    DeviceRecord* vport = FindDeviceInDeviceListByAdapterEntry(&entry);
    if (!vport) return kAdapterNotFound;
    return output.bXmlOutPut ? XML_EmitHBAGenInfo(*vport, xml::kAdapterOnly)
                             : PrintHBAGenInfos(*vport);
  });
}

int DisplayAllFCTargetLinkSpeedsAllHBAs() {
  return DisplayTargetsOfPorts(nullptr, TargetDetail::kLinkSpeed);
}

}  // namespace kavu
