#include "vport/npiv/deletion.h"

#include "adapter/region_restore.h"
#include "frame/format.h"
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

// After a blank, which a failure's message puts before it.
constexpr char kDeletedText[] =
    " Configuration changed, %d vPort(s) of HBA %u - %s have been deleted.";

// With what the adapter's list then says of it, once a refused delete was read back.
Outcome NotDeleted(const DeviceRecord& port, const Wwn& wwpn, Held held = Held::kUnsaid) {
  return WithInForce(Failure(kVportDeleteFailed, "Unable to delete vPort %s of HBA %u (%s)!",
                             ColonHex(wwpn).c_str(), port.instance, DisplayModel(port).c_str()),
                     HeldText(held));
}

bool IsDiscovered(const AdapterEntry& vport) {
  return FindDeviceInDeviceListByDeviceWWPN(WwpnOf(vport)) != nullptr;
}

// Takes the port off the adapter and out of the lists. A deletion is done when the adapter's list
// no longer has the port, which is read after it whatever the driver answered: `held` then says
// what holds, and a port that is gone leaves the lists too.
bool Remove(const DeviceRecord& port, const AdapterEntry& vport, Held* held = nullptr) {
  const bool refused = DeleteVirtualPort(port.instance, vport.VPortId) != 0;
  const std::optional<bool> listed = IsVirtualPortListed(port, WwpnOf(vport));
  Held found = HeldByReadBack(listed ? std::optional(!*listed) : std::nullopt);
  if (!refused && found == Held::kUnknown) found = Held::kUnverified;
  const bool gone = found == Held::kNewInForce;
  if (held) *held = refused || !gone ? found : Held::kUnsaid;
  if (!gone || DeleteAdapterNodeFromAdapterList(vport) != 0) return false;
  SetVportSlot(port, vport.VPortId, {});
  return !refused;
}

int DeleteNamedVport(const DeviceRecord& port, const Wwn& wwpn) {
  // Ids repeat from port to port, so the id must stand for this very name here.
  const AdapterEntry* vport = FindAdapterInAdapterListByWWN(wwpn);
  const auto listed = vport && IsDiscovered(*vport)
                          ? FindVPortByVPortID(port.instance, vport->VPortId)
                          : std::nullopt;
  if (!listed || listed->port_name != wwpn) return ReportNoSuchVport(port, wwpn, kNoMatchingVport);

  return Report(DeleteListedVport(port, *vport));
}

// `every_listed`: all the port's virtual ports are meant, also those that discovery did not read.
int DeleteMarkedVports(const DeviceRecord& port, const DriverVports& vports, bool every_listed) {
  // A list that could not be read is no proof that nothing was marked: nothing is deleted.
  if (vports.incomplete) return Report(PortUnread(port));
  int deleted = 0;
  PortFailures failures;
  for (const AdapterEntry* vport : vports.entries) {
    if (vport->Selected != 1 && !every_listed) continue;
    // One that the driver lists but discovery could not read is not deleted on a guess.
    Held held = Held::kUnsaid;
    if (IsDiscovered(*vport) && Remove(port, *vport, &held)) {
      ++deleted;
    } else {
      failures.Add(NotDeleted(port, WwpnOf(*vport), held));
      // A delete that the driver refused after it took it is gone, and counts among those said.
      if (held == Held::kNewInForce) ++deleted;
    }
  }
  if (every_listed) {
    for (const Wwn& unlisted : vports.unlisted) failures.Add(NotDeleted(port, unlisted));
  }
  const std::string model = DisplayModel(port);
  if (!failures.empty()) {
    // What was deleted before a failure stays deleted, and is said.
    const std::string summary = Format("Unable to delete selected virtual port(s) of HBA %u (%s)!",
                                       port.instance, model.c_str());
    std::string message = failures.After(summary);
    if (deleted > 0) message += Format(kDeletedText, deleted, port.instance, model.c_str());
    return ReportFailure(kVportDeleteFailed, "%s", message.c_str());
  }
  if (deleted == 0) {
    return ReportFailure(kAdapterNotFound, "No virtual port(s) of HBA %u - %s were selected!",
                         port.instance, model.c_str());
  }
  return ReportSuccess(0, kDeletedText + 1, deleted, port.instance, model.c_str());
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
  if (!g_UserVPortOption) return DeleteMarkedVports(port, {}, false);
  const auto name = RequestedVport();
  if (name) return DeleteNamedVport(port, *name);
  return DeleteMarkedVports(port, VportEntriesFromDriver(port), false);
}

int CmdLineDeleteVirtualPortHBA(const DeviceRecord& port) {
  if (!g_UserVPortOption || RequestedVport()) {
    if (g_UserVPortOption) MarkRequestedVports(port);
    return DeleteVirtualPortHBA(port);
  }
  // "all": each virtual port that the driver lists.
  if (const int refusal = NeedsVportChip(port)) return refusal;
  MarkRequestedVports(port);
  return DeleteMarkedVports(port, VportEntriesFromDriver(port), true);
}

Outcome DeleteListedVport(const DeviceRecord& port, const AdapterEntry& vport) {
  const Wwn wwpn = WwpnOf(vport);
  Held held = Held::kUnsaid;
  if (!Remove(port, vport, &held)) return NotDeleted(port, wwpn, held);
  return Success(0, "Configuration changed, vPort %s of HBA %u has been deleted.",
                 ColonHex(wwpn).c_str(), port.instance);
}

int DeletevPortInAdapterList(const AdapterEntry& physical) {
  const DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(&physical);
  return port ? CmdLineDeleteVirtualPortHBA(*port) : ReportNoAdapters();
}

}  // namespace kavu
