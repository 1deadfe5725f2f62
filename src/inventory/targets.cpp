/*
 * Looks up targets and LUNs in the port records and hands back pointers into those lists, not
 * copies. Adding a record runs the matching lookup first, so a duplicate is refused with null.
 * Plain lookups compare what the record already holds, while the refreshing ones read a target's
 * property from the driver again before they compare it. Lookups across ports build on the
 * single-port ones and differ in which port list they walk and whether the first or the last match
 * wins. The rest turns type numbers into text, counts targets and presets the requested LUN data.
 */
#include "inventory/targets.h"

#include "failover/driver_features.h"
#include "frame/log.h"
#include "inventory/device_list.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// A row that gives two values keeps the default report name, so type 2 is "Printer" as a SCSI name
// but "Device" in a report.
struct DeviceTypeName {
  uint32_t type;
  const char* scsi_name;
  const char* report_name = "Device";
};

constexpr DeviceTypeName kDeviceTypes[] = {
    {kScsiDisk, "Direct Access", "FCP Disk"},
    {kScsiTape, "Sequential Access", "Tape"},
    {2, "Printer"},
    {3, "Processor"},
    {kScsiWriteOnce, "Write-Once", "Optical"},
    {kScsiCdrom, "CDROM", "CDROM"},
    {6, "Scanner"},
    {7, "Optical Memory"},
    {kScsiChanger, "Medium Changer", "Changer"},
    {9, "Communications"},
    {kScsiArrayController, "Array Controller", "Raid"},
    {kScsiEnclosure, "Enclosure", "SAF-TE"},
    {14, "S. Direct Access"},
    {15, "Optical Card"},
    {17, "Object Based"},
};

const DeviceTypeName& NameOf(uint32_t type) {
  // Static, because the function returns a reference that must outlive the call. An unlisted type
  // therefore reads "**Unknown**" as a SCSI name and "Device" in a report.
  static constexpr DeviceTypeName kUnknown{kScsiTypeUnknown, "**Unknown**"};
  const auto* row = FindFirst(kDeviceTypes, [&](const auto& name) { return name.type == type; });
  return row ? *row : kUnknown;
}

// Both names must match, but one sign of the protocol is enough: either the target type or the
// port type.
TargetRecord* FindOfProtocol(const DeviceRecord& port, const Wwn& wwnn, const Wwn& wwpn,
                             uint8_t target_type, uint8_t port_type) {
  return port.targets().Find(wwpn, [&](const TargetRecord& target) {
    const zdm::TargetProperty& property = target.DiscTargetProperty;
    return target.wwnn() == wwnn &&
           (property.target_type == target_type || property.port_type == port_type);
  });
}

// Refreshes targets in list order up to and including the first match; those after it keep their
// old property. A failed refresh does not stop the walk, and its status is dropped unless that
// very target matches.
template <typename Predicate>
RefreshedTarget WalkRefreshing(const DeviceRecord& port, Predicate matches) {
  for (TargetRecord& target : port.targets()) {
    const int status = RefreshTargetProperty(port, target);
    if (matches(target)) return {&target, status};
  }
  // Null with status 0, so a caller must test the target and not the status to learn whether
  // anything was found.
  return {};
}

}  // namespace

TargetRecord* AddTargetToTargetList(const DeviceRecord& port, TargetRecord target) {
  // The lookup has to come before the move, which may empty the record it compares with.
  if (FindTargetInTargetList(port, target)) return nullptr;
  return &port.targets().Append(std::move(target));
}

LunRecord* AddLunToLunList(TargetRecord& target, LunRecord lun) {
  if (FindLunInLunList(target, lun.LunID)) return nullptr;
  return &target.luns.Append(std::move(lun));
}

LunRecord* FindLunInLunList(TargetRecord& target, uint16_t lun_id) {
  // The LUN number is the whole key, so the extra test accepts whatever carries it.
  return target.luns.Find(lun_id, [](const LunRecord&) { return true; });
}

TargetRecord* FindTargetInTargetList(const DeviceRecord& port, const TargetRecord& like) {
  return port.targets().Find(
      like.wwpn(), [&](const TargetRecord& target) { return HaveSameIdentity(target, like); });
}

TargetRecord* FindTargetByWWNNInTargetList(const DeviceRecord& port, const Wwn& wwnn) {
  // Ports of one node can share a node name, so this may be one of several candidates.
  return FindFirst(port.targets(),
                   [&](const TargetRecord& target) { return target.wwnn() == wwnn; });
}

TargetRecord* FindTargetInTargetListByPortID(const DeviceRecord& port, const PortId& port_id) {
  return FindFirst(port.targets(),
                   [&](const TargetRecord& target) { return target.port_id() == port_id; });
}

TargetRecord* FindTargetByWWNNAndWWPNInTargetList(const DeviceRecord& port, const Wwn& wwnn,
                                                  const Wwn& wwpn) {
  return port.targets().Find(wwpn,
                             [&](const TargetRecord& target) { return target.wwnn() == wwnn; });
}

TargetRecord* FindFCPTargetByWWNNAndWWPNInTargetList(const DeviceRecord& port, const Wwn& wwnn,
                                                     const Wwn& wwpn) {
  return FindOfProtocol(port, wwnn, wwpn, zdm::kTargetTypeFcp, zdm::kPortTypeFcp);
}

TargetRecord* FindNVMeTargetByWWNNAndWWPNInTargetList(const DeviceRecord& port, const Wwn& wwnn,
                                                      const Wwn& wwpn) {
  return FindOfProtocol(port, wwnn, wwpn, zdm::kTargetTypeNvme, zdm::kPortTypeNvme);
}

TargetRecord* FindFirstTargetFromDevice(const DeviceRecord& port) {
  for (TargetRecord& target : port.targets()) {
    // A target without LUNs ends the search instead of being skipped. With first LUNs of 1, none
    // and 0 on three targets, the result is null although the third one would match.
    if (target.luns.empty()) break;
    if (target.luns.front().LunID == 0) return &target;
  }
  return nullptr;
}

// There are two ways to leave `by_port_name` untouched: the driver call fails, or it succeeds but
// lists no such feature, which still returns 0. The caller must therefore set a default
// beforehand.
int isBindByPortName(const DeviceRecord& port, bool& by_port_name) {
  DriverFeatureList list;
  if (const int status = ZDGetHbaSupportedFeatureList(port.handle, list)) {
    CoreTrace("GetFeatures: ZDGetHbaSupportedFeatureList failed (0x%x) (%s)", status,
              ZDGetErrorString(status));
    return status;
  }
  const auto* binding = FindFirst(Filled(list.entries, list.count), [](const auto& entry) {
    return entry.feature == kFeatureBindByWwpn;
  });
  if (binding) by_port_name = binding->current_value != 0;
  return 0;
}

bool BindsByPortName(const DeviceRecord& port) {
  bool by_port_name = true;
  // The status can be ignored because the default set above stands when there is no answer.
  isBindByPortName(port, by_port_name);
  return by_port_name;
}

// When the driver binds by port id, both names are ignored, and the other way round.
TargetRecord* FindBoundTarget(const DeviceRecord& port, bool by_port_name, const Wwn& wwnn,
                              const Wwn& wwpn, const PortId& port_id) {
  return by_port_name ? FindTargetByWWNNAndWWPNInTargetList(port, wwnn, wwpn)
                      : FindTargetInTargetListByPortID(port, port_id);
}

TargetRecord* FindTargetByWWNNAndWWPNOrPortIdInTargetList(const DeviceRecord& port, const Wwn& wwnn,
                                                          const Wwn& wwpn, const PortId& port_id) {
  // Queries the driver on each call, so a loop should fetch the answer once and call
  // FindBoundTarget itself.
  return FindBoundTarget(port, BindsByPortName(port), wwnn, wwpn, port_id);
}

// The driver is asked by index, and an index may meanwhile belong to another target. A status of
// kOk can therefore come with an empty property, and callers have to check both.
OwnProperty ReadOwnProperty(const DeviceRecord& port, const TargetRecord& target, uint32_t index) {
  // The driver writes into a copy, so the record stays intact if the call fails or describes
  // another target.
  zdm::TargetProperty property = target.DiscTargetProperty;
  const zdm::Status status = ZDGetDiscTargetProperty(port.handle, 0, index, 0, &property);
  const bool own = property.node_name == target.wwnn() && property.port_name == target.wwpn();
  // Matching names alone prove nothing, since after a failed call the copy may still hold the
  // values it started with.
  if (status != zdm::kOk || !own) return {status, std::nullopt};
  return {status, property};
}

int RefreshTargetProperty(const DeviceRecord& port, TargetRecord& target) {
  // Without a discovery index there is nothing to ask for. This counts as success and leaves the
  // property alone.
  if (target.DiscoveryIndex == kNotDiscovered) return zdm::kOk;
  const auto [status, property] = ReadOwnProperty(port, target, target.DiscoveryIndex);
  if (property) target.DiscTargetProperty = *property;
  return status;
}

RefreshedTarget FindRefreshedTarget(const DeviceRecord& port, const Wwn& wwpn) {
  return WalkRefreshing(port, [&](const TargetRecord& target) { return target.wwpn() == wwpn; });
}

RefreshedTarget FindRefreshedTarget(const DeviceRecord& port, const PortId& port_id) {
  return WalkRefreshing(port,
                        [&](const TargetRecord& target) { return target.port_id() == port_id; });
}

TargetRecord* FindTargetInTargetListByWWPN(const DeviceRecord& port, const Wwn& wwpn) {
  // The refresh status is lost here; callers that need to know whether the property is current use
  // FindRefreshedTarget.
  return FindRefreshedTarget(port, wwpn).target;
}

TargetRecord* FindTargetInTargetListPrim(const Wwn* wwnn, const Wwn& wwpn) {
  // The null test must come first, as it guards the dereference.
  const auto matches = [&](const TargetRecord& target) { return !wwnn || target.wwnn() == *wwnn; };
  // Not a walk: the first target of that name on any port.
  for (const DeviceRecord& port : GetDeviceList()) {
    if (TargetRecord* target = port.targets().Find(wwpn, matches)) return target;
  }
  return nullptr;
}

TargetRecord* FindTarget(const Wwn& wwnn, const Wwn& wwpn) {
  DeviceRecord* const port = FindTargetPort(wwnn, wwpn);
  // The second lookup repeats the one by which the port was chosen, so both functions agree on the
  // record.
  return port ? FindTargetByWWNNAndWWPNInTargetList(*port, wwnn, wwpn) : nullptr;
}

DeviceRecord* FindTargetPort(const Wwn& wwnn, const Wwn& wwpn) {
  DeviceRecord* last = nullptr;
  // Not a walk: the last port with a target of both names.
  for (DeviceRecord& port : GetMyDeviceList()) {
    // There is no early exit, so a later port replaces an earlier one: if the first and third
    // ports see the target, the third is returned.
    if (FindTargetByWWNNAndWWPNInTargetList(port, wwnn, wwpn)) last = &port;
  }
  return last;
}

TargetRecord* FindTargetInAllDeviceList(const Wwn& wwpn) {
  // Not a walk: the first target of that name on any port.
  for (const DeviceRecord& port : GetMyDeviceList()) {
    // Stops at the first port with a match, unlike FindTargetPort, and queries the driver for the
    // targets it passes on the way.
    if (TargetRecord* target = FindTargetInTargetListByWWPN(port, wwpn)) return target;
  }
  return nullptr;
}

DeviceRecord* FindWhichHBAConnected(const DeviceRecord& port, const TargetRecord& like) {
  return FindFirst(GetMyDeviceList(), [&](const DeviceRecord& other) {
    Trace("FindWhichHBAConnected: WWPN=%s", ColonHex(other.wwpn()).c_str());
    // The port itself has to match as well as the target, because other ports may see the same
    // target.
    return HaveSameIdentity(other, port) && FindTargetInTargetList(other, like);
  });
}

uint32_t GetDiscTargetCount(const DeviceRecord& port) {
  return static_cast<uint32_t>(port.targets().size());
}

uint32_t GetTotalTargetCount() {
  uint32_t total = 0;
  // Not a walk: the number of targets that discovery found.
  for (const DeviceRecord& port : GetMyDeviceList()) total += GetDiscTargetCount(port);
  return total;
}

uint16_t GetCurrentTargetID(const TargetRecord& target) {
  Trace("Target ID=%d", target.target_id());
  return target.target_id();
}

bool IsNvmeTarget(const TargetRecord& target) {
  Trace("IsNvmeTarget: return %d", target.has_nvme_info());
  return target.has_nvme_info();
}

std::string GetDeviceTypeStr(const TargetRecord& target) {
  // NVMe replaces the table's name only for disks; other types keep their row's name even on an
  // NVMe target.
  const bool nvme_disk = target.TargetType == kScsiDisk && target.is_nvme();
  return std::string(nvme_disk ? "NVMe Disk" : NameOf(target.TargetType).report_name) + ' ';
}

// The mask drops the higher bits before the lookup: 0x102 becomes 2, which gives "Printer".
const char* GetSCSIPeripheralType(uint32_t type) { return NameOf(type & UINT8_MAX).scsi_name; }

void CoreInitializeTargets() {
  // Not a walk: every LUN's requested data starts as the data read.
  for (const DeviceRecord& port : GetMyDeviceList()) {
    for (TargetRecord& target : port.targets()) {
      // Overwrites whatever was requested before, so LunData must already be read, and a later
      // call discards changes not yet applied.
      for (LunRecord& lun : target.luns) lun.RequestedLunData = lun.LunData;
    }
  }
}

}  // namespace kavu
