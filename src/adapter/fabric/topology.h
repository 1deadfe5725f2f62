// What each adapter sees of its fabric. The table is rebuilt by OSSUpdateCoreDevices.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapter/fabric/codes.h"
#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;

// The beacon of one of the host's own ports.
inline constexpr uint32_t kTopoBeaconOff = 0;
inline constexpr uint32_t kTopoBeaconOn = 1;
inline constexpr uint32_t kTopoBeaconUndetermined = 100;

// The device type of a port that neither answers INQUIRY nor is a known target.
inline constexpr uint8_t kAttachedDeviceUnknown = 99;

// A port that is attached to a switch port, or that an adapter without a fabric has discovered.
// Its texts hold printable characters only, untrimmed.
struct AttachedPortDevice {
  Wwn port_name{};
  Wwn node_name{};
  uint8_t device_type = 0;  // a SCSI peripheral device type, or kAttachedDeviceUnknown
  uint8_t qualifier = 0;
  uint8_t type_modifier = 0;
  std::string vendor;
  std::string product;
  std::string revision;
  std::string serial_number;  // these two: for a port of the host's own adapters
  uint32_t beacon_state = 0;
};

struct InterConnectPort {
  Wwn node_name{};  // of an adapter element only
  Wwn port_name{};
  uint8_t module_type = 0;
  uint8_t tx_type = 0;
  uint8_t port_type = 0;  // these two: of an adapter element, in the codes of the HBA API
  uint8_t port_state = 0;
  uint32_t physical_port_number = 0;
  std::vector<AttachedPortDevice> attached_devices;
};

// A URL of at most 254 printable characters.
using ManagementAddressEntry = std::string;

// A switch, hub or bridge, or an adapter that sees none.
struct InterConnectElement {
  Wwn name{};        // zero in an adapter element
  uint8_t type = 0;  // 0 when the fabric did not say
  uint8_t domain_id = 0;
  uint8_t management_id = 0;  // the scan asks for neither this nor the fabric name
  Wwn fabric_name{};
  uint32_t port_count = 0;    // as the fabric claims it; `ports` may hold fewer
  std::string serial_number;  // these two: of an adapter element only
  uint32_t beacon_state = 0;
  std::vector<ManagementAddressEntry> management_addresses;
  std::vector<InterConnectPort> ports;
};

using Topology = std::vector<InterConnectElement>;

// By adapter index of the HBA API. The slot of an adapter that was not scanned is empty.
inline constexpr size_t kTopologySlots = 256;
extern std::array<std::optional<Topology>, kTopologySlots> g_topoArray;
// The port names of the adapters whose view the last scan could not read whole: a request to the
// fabric, or for a port that the adapter discovered, failed.
extern std::vector<Wwn> g_topoUnread;
// The step of the scan at which an adapter of the HBA API could not be had; it then tells no port
// name, and is named by its index.
enum class ScanStep { kList, kName, kOpen };
struct UnscannedAdapter {
  ScanStep step;
  uint32_t index =
      0;  // none for kList: the HBA API listed no adapter beside the device API's ports
};
// The adapters whose view the last scan could not have at all.
extern std::vector<UnscannedAdapter> g_topoUnopened;

// Whether the last scan could not read whole what this port sees of the fabric.
bool FabricViewUnread(const DeviceRecord& port);

// Scans every adapter into the table. 0, or 1 when there is none.
int OSSUpdateCoreFabricDevices();
// Empties the table. Always 0.
int OSSCleanupTopo();
// Records the beacon state of every element and attached port with this name. Always 0.
int OSSUpdateBeaconTopo(const Wwn& name, uint32_t state);

// The host of a management address: what follows its first slash and the character after it.
std::string GetSwitchIPFromMA(std::string_view address);
// That of the first address of a switch which leads a slot, up to the first empty slot. 0, or 1
// when none has this name. A switch without an address leaves `address` as it is.
int FindXSWAPISwitchIPByWWN(const Wwn& name, std::string& address);

}  // namespace kavu
