// Finding the virtual ports of a physical port, and the limits that hold for them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "frame/wwn.h"
#include "kavu/adapter_entry.h"
#include "zdm/vport_info.h"

namespace kavu {

struct DeviceRecord;

// Not all zero bytes, all 0xFF or all the digit 0.
bool IsWwpnValid(const Wwn& wwpn);

// The name in one slot of a physical port's entry; all zero when there is none.
Wwn VirtualPortNameAt(const AdapterEntry& physical, size_t vport_id);

// The most virtual ports that a physical port may carry.
int GetMaxSupportedNoVports();
void SetMaxSupportedNoVports(int count);
// Lowers that to what the Linux driver takes.
void SetMaxSupportedVPortsByDriver();

// Whether the driver lists a virtual port of that name on the physical port; nothing when the list
// could not be read to its end.
std::optional<bool> IsVirtualPortListed(const DeviceRecord& physical, const Wwn& wwpn);
// The same, with the id of the port that the driver lists.
struct ListedVport {
  bool read = true;
  std::optional<uint32_t> vport_id;
};
ListedVport FindListedVport(const DeviceRecord& physical, const Wwn& wwpn);

// What the driver has on the virtual port with this id.
std::optional<zdm::VirtualPortInfo> FindVPortByVPortID(uint32_t instance, uint32_t vport_id);
// The VMware driver lists no virtual ports: its are found in the core list, by serial and address.
DeviceRecord* FindVMwareVirtualPort(const DeviceRecord& physical, std::string_view serial,
                                    uint16_t vport_id);

struct VirtualPortName {
  uint16_t vport_id;
  Wwn wwpn;
};
// The virtual ports with a valid name, by ascending id. `unread` is set when the driver could not
// tell of every index, so that the list may lack one.
std::vector<VirtualPortName> ListVirtualPorts(const DeviceRecord& physical, bool vmware,
                                              bool* unread = nullptr);

// A virtual port in a listing.
struct VirtualPortRow {
  uint32_t instance;
  uint32_t vport_id;
  Wwn wwpn;
  Wwn wwnn;
  PortId port_id;
};
enum class VirtualPortOrder { kInstance = 0, kPortName = 1, kPortId = 2, kVportId = 3 };
void SortVirtualPortArray(std::span<VirtualPortRow> rows, VirtualPortOrder order);

}  // namespace kavu
