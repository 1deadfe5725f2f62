#include "vport/npiv/selection.h"

#include <algorithm>

#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "inventory/records.h"
#include "inventory/virtual_ports.h"
#include "report/outcome.h"
#include "vport/npiv/request.h"

namespace kavu {

int NeedsVportChip(const DeviceRecord& port) {
  return port.chip_type() >= kChip5432 ? 0 : Report(NotSupportedOnModel(port, kAdapterUnsupported));
}

int ReportNoSuchVport(const DeviceRecord& port, const Wwn& wwpn, int result) {
  return ReportFailure(result, "Specified vPort %s does not exist (HBA %u)!",
                       ColonHex(wwpn).c_str(), port.instance);
}

std::vector<AdapterEntry*> VportEntriesOf(const DeviceRecord& port) {
  const AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(port);
  return entry ? VirtualPortEntries(*entry) : std::vector<AdapterEntry*>{};
}

DriverVports VportEntriesFromDriver(const DeviceRecord& port) {
  DriverVports vports;
  const std::vector<VirtualPortName> names = ListVirtualPorts(port, false, &vports.incomplete);
  for (const VirtualPortName& name : names) {
    if (AdapterEntry* entry = FindAdapterInAdapterListByWWN(name.wwpn)) {
      vports.entries.push_back(entry);
    } else {
      vports.unlisted.push_back(name.wwpn);
    }
  }
  return vports;
}

void MarkRequestedVports(const DeviceRecord& port) {
  const auto name = RequestedVport();
  if (!name) return UpdateAllAdapterEntryNodesInAdapterList(port, 1);
  if (AdapterEntry* entry = FindAdapterInAdapterListByWWN(*name)) entry->Selected = 1;
}

void SetVportSlot(const DeviceRecord& port, uint32_t vport_id, const Wwn& wwpn) {
  const AdapterEntry* entry = FindAdapterInAdapterListByWWN(port.wwpn());
  if (!entry || vport_id >= KAVU_VPORT_SLOTS || !entry->VPortSlots[vport_id]) return;
  std::copy(wwpn.begin(), wwpn.end(), entry->VPortSlots[vport_id]);
}

}  // namespace kavu
