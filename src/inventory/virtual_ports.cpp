/*
 * Finds the virtual ports behind a physical port and describes them by id and port name. The
 * driver is asked index by index, except for VMware, where the virtual ports are port records of
 * their own and are matched by adapter serial number and address. Both sources end in the same
 * list of names, in ascending order of id. A failed read is reported apart from an absent port, so
 * that callers do not take one for the other.
 */
#include "inventory/virtual_ports.h"

#include <algorithm>

#include "frame/log.h"
#include "frame/text.h"
#include "inventory/device_list.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr int kMaxVportsOfLinuxDriver = 63;
// The answer to an index past the last virtual port.
constexpr zdm::Status kPastTheLastVport = zdm::kInvalidVirtualPort;

// Shared by the whole process; the library's limit holds until a caller sets another.
int g_MaxNoVPorts = zdm::kMaxVirtualPorts;

// Everything that the driver lists, in its order. The driver says that an index has no virtual
// port with kInvalidVirtualPort; any other failure leaves the index unread, and sets `unread`.
std::vector<zdm::VirtualPortInfo> ReadVirtualPorts(const DeviceRecord& physical,
                                                   bool* unread = nullptr) {
  std::vector<zdm::VirtualPortInfo> vports;
  for (uint32_t index = 0; index < zdm::kMaxVirtualPorts; ++index) {
    zdm::VirtualPortInfo info{};
    const zdm::Status status = ZDVportGetinfo(physical.handle, index, &info);
    if (status == zdm::kOk) vports.push_back(info);
    // An index without a virtual port does not end the scan, so ports behind a gap are still
    // found.
    if (status == zdm::kOk || status == zdm::kInvalidVirtualPort) continue;
    Trace("ReadVirtualPorts: index %u of HBA %u could not be read (0x%x - %s)", index,
          physical.instance, status, ZDGetErrorString(status));
    // Set but never cleared, so the caller must start it as false. The ports that could be read
    // are returned all the same.
    if (unread) *unread = true;
  }
  return vports;
}

// The result points into `vports` and is valid only as long as that vector.
const zdm::VirtualPortInfo* WithId(const std::vector<zdm::VirtualPortInfo>& vports, uint32_t id) {
  return FindFirst(vports, [&](const zdm::VirtualPortInfo& info) { return info.vport_id == id; });
}

// A converged port shares only the domain with its virtual ports; the others also the area.
bool IsAddressedBehind(const DeviceRecord& vport, const DeviceRecord& physical) {
  const ChipType type = physical.chip_type();
  const bool converged =
      type == kChip8001 || type == kChip8021 || type == kChip8031 || type == kChipPavon;
  // With port ids beginning 01 02 and 01 03, the virtual port counts as behind the physical one
  // only if that is converged.
  return vport.port_id()[0] == physical.port_id()[0] &&
         (converged || vport.port_id()[1] == physical.port_id()[1]);
}

}  // namespace

bool IsWwpnValid(const Wwn& wwpn) {
  const ByteView bytes(wwpn);
  // Refuses three fillers: zero bytes, the character '0' throughout and 0xFF throughout. A single
  // differing byte makes the name valid.
  return !bytes.IsAll(0) && !bytes.IsAll('0') && !bytes.IsAll(UINT8_MAX);
}

Wwn VirtualPortNameAt(const AdapterEntry& physical, size_t vport_id) {
  Wwn wwpn{};
  // An id out of range or an empty slot yields the zero name, which IsWwpnValid refuses.
  if (vport_id < KAVU_VPORT_SLOTS && physical.VPortSlots[vport_id]) {
    std::copy_n(physical.VPortSlots[vport_id], wwpn.size(), wwpn.begin());
  }
  return wwpn;
}

int GetMaxSupportedNoVports() { return g_MaxNoVPorts; }
void SetMaxSupportedNoVports(int count) { g_MaxNoVPorts = count; }
void SetMaxSupportedVPortsByDriver() { SetMaxSupportedNoVports(kMaxVportsOfLinuxDriver); }

std::optional<bool> IsVirtualPortListed(const DeviceRecord& physical, const Wwn& wwpn) {
  const ListedVport found = FindListedVport(physical, wwpn);
  // An empty result means that the driver could not be read, which is not the same as false.
  if (!found.read) return std::nullopt;
  return found.vport_id.has_value();
}

ListedVport FindListedVport(const DeviceRecord& physical, const Wwn& wwpn) {
  for (uint32_t index = 0; index < zdm::kMaxVirtualPorts; ++index) {
    zdm::VirtualPortInfo info{};
    const zdm::Status status = ZDVportGetinfo(physical.handle, index, &info);
    // Here the first index without a virtual port ends the search.
    if (status == kPastTheLastVport) return {};
    if (status != zdm::kOk) {
      Trace("IsVirtualPortListed: Unable to read vPort %u of HBA %u (0x%x)", index,
            physical.instance, status);
      return {.read = false, .vport_id = std::nullopt};
    }
    if (info.port_name == wwpn) return {.read = true, .vport_id = info.vport_id};
  }
  return {};
}

std::optional<zdm::VirtualPortInfo> FindVPortByVPortID(uint32_t instance, uint32_t vport_id) {
  const DeviceRecord* physical = FindZDMDeviceInZDMDeviceList(instance);
  if (!physical) return std::nullopt;
  const auto vports = ReadVirtualPorts(*physical);
  // Points into the local vector, which is why the function returns a copy of the entry.
  const zdm::VirtualPortInfo* info = WithId(vports, vport_id);
  if (!info) return std::nullopt;
  Trace("FindVPortByVPortID: Found vPort %u of HBA %u", vport_id, instance);
  return *info;
}

DeviceRecord* FindVMwareVirtualPort(const DeviceRecord& physical, std::string_view serial,
                                    uint16_t vport_id) {
  // A virtual port has none behind it, and without a port id there is no address to compare.
  if (isVirtualPortHBA(physical) || physical.port_id() == PortId{}) return nullptr;
  return FindFirst(GetDeviceList(), [&](const DeviceRecord& port) {
    // The serial number ties the record to the adapter, and the address then tells that adapter's
    // ports apart.
    return isVirtualPortHBA(port) && GetVirtualPortID(port) == vport_id &&
           port.instance != physical.instance && IsAddressedBehind(port, physical) &&
           SameWord(GetAdapterSerialNo(port), serial);
  });
}

std::vector<VirtualPortName> ListVirtualPorts(const DeviceRecord& physical, bool vmware,
                                              bool* unread) {
  // Read once here, as the lookup below runs for each id.
  const std::string serial = vmware ? GetAdapterSerialNo(physical) : "";
  const auto listed =
      vmware ? std::vector<zdm::VirtualPortInfo>{} : ReadVirtualPorts(physical, unread);
  // Gives the zero name for an id without a port, which the validity check in the loop then drops.
  // In the VMware case the driver is not asked, and `unread` stays as it was.
  const auto name_of = [&](uint16_t id) {
    if (vmware) {
      const DeviceRecord* vport = FindVMwareVirtualPort(physical, serial, id);
      return vport ? vport->wwpn() : Wwn{};
    }
    const zdm::VirtualPortInfo* info = WithId(listed, id);
    return info ? info->port_name : Wwn{};
  };
  std::vector<VirtualPortName> names;
  for (uint16_t id = 0; id < zdm::kMaxVirtualPorts; ++id) {
    if (const Wwn wwpn = name_of(id); IsWwpnValid(wwpn)) names.push_back({id, wwpn});
  }
  return names;
}

void SortVirtualPortArray(std::span<VirtualPortRow> rows, VirtualPortOrder order) {
  const auto before = [&](const VirtualPortRow& left, const VirtualPortRow& right) {
    switch (order) {
      case VirtualPortOrder::kPortName:
        return left.wwpn < right.wwpn;
      case VirtualPortOrder::kPortId:
        return left.port_id < right.port_id;
      case VirtualPortOrder::kVportId:
        return left.vport_id < right.vport_id;
      default:
        return left.instance < right.instance;
    }
  };
  // Stable, so rows with equal keys keep their order, and sorting by one key and then another
  // nests the two.
  std::stable_sort(rows.begin(), rows.end(), before);
}

}  // namespace kavu
