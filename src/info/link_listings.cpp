#include "info/link_listings.h"

#include "frame/console.h"
#include "frame/status.h"
#include "info/general_info.h"
#include "info/targets/target_report.h"
#include "inventory/adapter_list.h"
#include "vport/npiv/listing.h"
#include "vport/npiv/selection.h"

namespace kavu {

int ListVirtualPortsHBA_1(const DeviceRecord& port) {
  return ListMarkedVports(port, VportEntriesFromDriver(port), [](const AdapterEntry& entry) {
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
