#include "vport/npiv/deletion.h"

#include "adapter/region_restore.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/virtual_ports.h"
#include "report/outcome.h"
#include "report/port_walk.h"
#include "vport/npiv/request.h"
#include "vport/npiv/selection.h"
#include "vport/vport_status.h"
#include "zdm/status.h"
#include "zdm/vports.h"

namespace kavu {
namespace {

bool IsDiscovered(const AdapterEntry& vport) {
  return FindDeviceInDeviceListByDeviceWWPN(WwpnOf(vport)) != nullptr;
}

// Takes the port off the adapter and out of the lists. After a refused delete the adapter's list is
// read for what it holds: `held` then says whether the port is gone all the same, and one that is
// leaves the lists too.
bool Remove(const DeviceRecord& port, const AdapterEntry& vport, Held* held = nullptr) {
  if (DeleteVirtualPort(port.instance, vport.VPortId) != 0) {
    const std::optional<bool> listed = IsVirtualPortListed(port, WwpnOf(vport));
    const Held found = HeldByReadBack(listed ? std::optional(!*listed) : std::nullopt);
    if (held) *held = found;
    if (found == Held::kNewInForce && DeleteAdapterNodeFromAdapterList(vport) == 0) {
      SetVportSlot(port, vport.VPortId, {});
    }
    return false;
  }
  if (DeleteAdapterNodeFromAdapterList(vport) != 0) return false;
  SetVportSlot(port, vport.VPortId, {});
  return true;
}

int DeleteNamedVport(const DeviceRecord& port, const Wwn& wwpn) {
  // Ids repeat from port to port, so the id must stand for this very name here.
  const AdapterEntry* vport = FindAdapterInAdapterListByWWN(wwpn);
  const auto listed = vport && IsDiscovered(*vport)
                          ? FindVPortByVPortID(port.instance, vport->VPortId)
                          : std::nullopt;
  if (!listed || listed->port_name != wwpn) return ReportNoSuchVport(port, wwpn, kNoMatchingVport);

  const std::string name = ColonHex(wwpn);
  Held held = Held::kUnsaid;
  if (!Remove(port, *vport, &held)) {
    return Report(
        WithInForce(Failure(kVportDeleteFailed, "Unable to delete vPort %s of HBA %u (%s)!",
                            name.c_str(), port.instance, DisplayModel(port).c_str()),
                    HeldText(held)));
  }
  return ReportSuccess(0, "Configuration changed, vPort %s of HBA %u has been deleted.",
                       name.c_str(), port.instance);
}

int DeleteMarkedVports(const DeviceRecord& port, const std::vector<AdapterEntry*>& vports) {
  int deleted = 0;
  int failed = 0;
  for (const AdapterEntry* vport : vports) {
    if (vport->Selected == 1 && IsDiscovered(*vport)) ++(Remove(port, *vport) ? deleted : failed);
  }
  const std::string model = DisplayModel(port);
  if (failed > 0) {
    return ReportFailure(kVportDeleteFailed,
                         "Unable to delete selected virtual port(s) of HBA %u (%s)!", port.instance,
                         model.c_str());
  }
  if (deleted == 0) {
    return ReportFailure(kAdapterNotFound, "No virtual port(s) of HBA %u - %s were selected!",
                         port.instance, model.c_str());
  }
  return ReportSuccess(0, "Configuration changed, %d vPort(s) of HBA %u - %s have been deleted.",
                       deleted, port.instance, model.c_str());
}

}  // namespace

int DeleteVirtualPort(uint32_t instance, uint32_t vport_id) {
  const DeviceRecord* port = FindDeviceInDeviceListByDeviceNumber(instance);
  if (!port) return kVportDeleteFailed;
  Trace("DeleteVirtualPort: HBA instance = %d", instance);
  const zdm::Status status = ZDDeleteVport(port->handle, vport_id);
  if (status == zdm::kOk) return 0;
  Trace("DeleteVirtualPort: Error deleting vPort %d of HBA instance %d (0x%x - %s)", vport_id,
        instance, status, ZDGetErrorString(status));
  return kVportDeleteFailed;
}

int DeleteVirtualPortHBA(const DeviceRecord& port) {
  if (const int refusal = NeedsVportChip(port)) return refusal;
  // Without a request nothing is meant, whatever is marked.
  if (!g_UserVPortOption) return DeleteMarkedVports(port, {});
  const auto name = RequestedVport();
  if (name) return DeleteNamedVport(port, *name);
  // A list that could not be read is no proof that nothing was marked.
  const auto listed = VportEntriesFromDriver(port);
  return listed ? DeleteMarkedVports(port, *listed) : Report(PortUnread(port));
}

int CmdLineDeleteVirtualPortHBA(const DeviceRecord& port) {
  if (g_UserVPortOption) MarkRequestedVports(port);
  return DeleteVirtualPortHBA(port);
}

int DeletevPortInAdapterList(const AdapterEntry& physical) {
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(&physical);
  return port ? CmdLineDeleteVirtualPortHBA(*port) : ReportNoAdapters();
}

}  // namespace kavu
