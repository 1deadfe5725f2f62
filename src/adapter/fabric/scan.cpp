// The scan that fills the table of topology.h. A query that fails leaves only its own fields empty.
#include <algorithm>

#include "adapter/fabric/hba_adapter.h"
#include "adapter/fabric/queries.h"
#include "adapter/fabric/topology.h"
#include "frame/log.h"
#include "frame/text.h"
#include "inventory/device_list.h"
#include "inventory/probe/scsi_commands.h"
#include "inventory/targets.h"

namespace kavu {
namespace {

// Within the payloads of the accepts, and their entries.
constexpr size_t kAddressEntrySize = 255;
constexpr size_t kTypeOffset = 3;
constexpr size_t kPortStateOffset = 7;
constexpr size_t kEntryModuleType = 9;
constexpr size_t kEntryTxType = 10;
constexpr size_t kEntryPortType = 11;

constexpr size_t kInquirySize = 180;
constexpr size_t kSenseSize = 162;
constexpr uint8_t kDeviceTypeMask = 0x1F;
constexpr int kQualifierShift = 5;
constexpr uint8_t kNoTypeModifier = 0x10;

// How a port came to be known, which decides how loudly its silence is logged.
enum class Sighting { kDiscovered, kAttached };

// One adapter's scan. A fabric's reject leaves only its fields empty; a request that failed leaves
// the adapter's view of the fabric unread as well.
struct AdapterScan {
  hba::Handle adapter;
  bool failed = false;

  CtAnswer Noted(CtAnswer answer) {
    failed = failed || answer.failed;
    return answer;
  }
  // A port that the adapter does not know, or that is no SCSI target, is what it is; any other
  // failure leaves the view unread. True when the request was answered.
  bool Answered(hba::Status status) {
    failed = failed || (status != hba::kOk && status != hba::kIllegalWwn);
    return status == hba::kOk;
  }
};

uint32_t AdapterCount() { return std::min<uint32_t>(HBA_GetNumberOfAdapters(), kTopologySlots); }

std::optional<std::string> NameOfAdapter(uint32_t index) {
  const auto name = HbaAdapterName(index);
  if (!name) {
    CoreTrace("Unable to get the adapter name from the specified adapter number:  %d.", index);
  }
  return name;
}

void ReportAdapterError(const char* what, const std::string& name, uint32_t index) {
  CoreLogMessage(kLogError, "Unable to %s:  %s, number:  %d.", what, name.c_str(), index);
}

uint32_t BeaconOf(const Wwn& port_name) {
  const DeviceRecord* port = FindZDMAPIAdapterByWWPN(port_name);
  if (!port) {
    CoreLogMessage(kLogError, "Unable to Find an Adapter based on the WWN.");
    return kTopoBeaconUndetermined;
  }
  if (port->BeaconControl.state == zdm::kBeaconOn) return kTopoBeaconOn;
  return port->BeaconControl.state == zdm::kBeaconOff ? kTopoBeaconOff : kTopoBeaconUndetermined;
}

// Without `node_name` the port name alone decides.
void IdentifyAsKnownTarget(AttachedPortDevice& device, const Wwn* node_name) {
  if (const TargetRecord* target = FindTargetInTargetListPrim(node_name, device.port_name)) {
    device.device_type = kScsiDisk;
    device.node_name = target->wwnn();
  }
}

void TakeIdentity(AttachedPortDevice& device, const InquiryData& inquiry) {
  device.device_type = inquiry.peripheral & kDeviceTypeMask;
  device.qualifier = inquiry.peripheral >> kQualifierShift;
  device.type_modifier = inquiry.header[0] & ~kNoTypeModifier;
  device.vendor = DeviceText(inquiry.vendor);
  device.product = DeviceText(inquiry.product);
  device.revision = DeviceText(inquiry.revision);

  const std::string rule(60, '*');
  CoreTrace("%s", rule.c_str());
  CoreTrace("Device Type: %d", device.device_type);
  CoreTrace("Qualifier: %d", device.qualifier);
  CoreTrace("Type Modifier: %d", device.type_modifier);
  CoreTrace("Vendor: %s", device.vendor.c_str());
  CoreTrace("Product: %s", device.product.c_str());
  CoreTrace("Revision: %s", device.revision.c_str());
  CoreTrace("%s", rule.c_str());
}

void IdentifyByInquiry(AdapterScan& scan, AttachedPortDevice& device, Sighting sighting) {
  std::array<uint8_t, kInquirySize> data{};
  std::array<uint8_t, kSenseSize> sense{};
  const hba::Status status =
      HBA_SendScsiInquiry(scan.adapter, device.port_name, 0, 0, 0, data.data(), data.size(),
                          sense.data(), sense.size());
  const uint8_t sense_key = sense[kSenseKeyOffset] & kSenseKeyMask;
  if (scan.Answered(status) && sense_key == 0) {
    InquiryData inquiry;
    ByteWriter::OfRecord(inquiry).Put(0, ByteView(data).Clip(0, sizeof inquiry));
    return TakeIdentity(device, inquiry);
  }

  if (status == hba::kOk) {
    CoreTrace("\t SenseKey value from SenseBuffer returned : %x \r ", sense_key);
  } else {
    CoreLogMessage(sighting == Sighting::kDiscovered ? kLogError : kLogDebug,
                   "\tHBA_SendScsiInquiry: Status Error %x.", status);
    if (sighting == Sighting::kAttached) {
      CoreTrace("Unable to complete HBA_SendScsiInquiry for WWPN 0x%s  Type:  %d",
                HexText(device.port_name).c_str(), device.device_type);
    }
  }
  IdentifyAsKnownTarget(device, &device.node_name);
}

// The serial number of the adapter with this index, if its port has this name.
std::optional<std::string> SerialNumberIfNamed(uint32_t index, const Wwn& port_name) {
  const auto name = NameOfAdapter(index);
  if (!name) return std::nullopt;
  const auto fail = [&](const char* what) {
    ReportAdapterError(what, *name, index);
    return std::nullopt;
  };
  const HbaAdapter adapter(*name);
  if (!adapter) return fail("open the specified adapter");
  const auto port = adapter.Port();
  if (!port) return fail("get adapter port attributes");
  const auto serial_number = adapter.SerialNumber();
  if (!serial_number) return fail("get adapter attributes");
  return port->port_name == port_name ? serial_number : std::nullopt;
}

void IdentifyAsLocalPort(AttachedPortDevice& device) {
  device.beacon_state = kTopoBeaconUndetermined;
  for (uint32_t index = 0, count = AdapterCount(); index < count; ++index) {
    const auto serial_number = SerialNumberIfNamed(index, device.port_name);
    if (!serial_number) continue;
    CoreTrace("Got adapter serial number:  %s, number:  %d.", serial_number->c_str(), index);
    CoreTrace("For attached WWPN 0x%s\n", HexText(device.port_name).c_str());
    device.serial_number = *serial_number;
    device.beacon_state = BeaconOf(device.port_name);
    return;
  }
}

AttachedPortDevice ScanAttachedPort(AdapterScan& scan, const Wwn& name, uint8_t switch_port_type) {
  AttachedPortDevice device = {.port_name = name, .device_type = kAttachedDeviceUnknown};
  hba::PortAttributes attributes{};
  if (scan.Answered(HBA_GetPortAttributesByWWN(scan.adapter, name, &attributes))) {
    device.node_name = attributes.node_name;
    device.port_name = attributes.port_name;
    IdentifyByInquiry(scan, device, Sighting::kAttached);
  } else {
    CoreTrace("Unable to find port attributes for WWPN 0x%s  Type:  %d\n", HexText(name).c_str(),
              device.device_type);
    IdentifyAsKnownTarget(device, nullptr);
  }
  if (device.device_type == kAttachedDeviceUnknown && switch_port_type != kEPort) {
    IdentifyAsLocalPort(device);
  }
  return device;
}

InterConnectPort ScanSwitchPort(AdapterScan& scan, ByteView entry) {
  const hba::Handle adapter = scan.adapter;
  InterConnectPort port = {.port_name = NameAt(entry),
                           .module_type = *entry.U8(kEntryModuleType),
                           .tx_type = *entry.U8(kEntryTxType),
                           .port_type = *entry.U8(kEntryPortType)};
  if (const CtAnswer number =
          scan.Noted(GetInterconnectElementPhyscalPortNumber(adapter, port.port_name))) {
    port.physical_port_number = *number->payload().Be32(0);
  }
  if (const CtAnswer state = scan.Noted(GetInterconnectElementPortState(adapter, port.port_name))) {
    port.port_type = *state->payload().U8(kTypeOffset);
    port.port_state = *state->payload().U8(kPortStateOffset);
  }
  if (const CtAnswer list =
          scan.Noted(GetInterconnectElementAttachedPorts(adapter, port.port_name))) {
    for (const ByteView attached : list->Entries(kCtListEntrySize)) {
      port.attached_devices.push_back(ScanAttachedPort(scan, NameAt(attached), port.port_type));
    }
  }
  return port;
}

InterConnectElement ScanElement(AdapterScan& scan, const Wwn& name) {
  const hba::Handle adapter = scan.adapter;
  InterConnectElement element = {.name = name};
  if (const CtAnswer type = scan.Noted(GetInterconnectElementType(adapter, name))) {
    element.type = *type->payload().U8(kTypeOffset);
  }
  if (const CtAnswer domain = scan.Noted(GetInterconnectElementDomainID(adapter, name))) {
    element.domain_id = *domain->payload().U8(kCtDomainIdOffset);
  }
  if (const CtAnswer list =
          scan.Noted(GetInterconnectElementManagementAddressList(adapter, name))) {
    for (const ByteView entry : list->Entries(kAddressEntrySize)) {
      element.management_addresses.push_back(DeviceText(entry.Clip(1, *entry.U8(0))));
    }
  }
  if (const CtAnswer list = scan.Noted(GetInterconnectElementPortType(adapter, name))) {
    element.port_count = list->Count();
    for (const ByteView entry : list->Entries(kCtListEntrySize)) {
      element.ports.push_back(ScanSwitchPort(scan, entry));
    }
  }
  return element;
}

// The element that stands in for a fabric: the adapter, with the ports it has discovered.
InterConnectElement DescribeAdapter(const HbaAdapter& adapter, AdapterScan& scan) {
  InterConnectElement element = {.type = kElementAdapter,
                                 .port_count = 1,
                                 .serial_number = adapter.SerialNumber().value_or("")};
  const auto own = adapter.Port();
  if (!own) return element;
  element.beacon_state = BeaconOf(own->port_name);
  InterConnectPort port = {.node_name = own->node_name,
                           .port_name = own->port_name,
                           .port_type = static_cast<uint8_t>(own->port_type),
                           .port_state = static_cast<uint8_t>(own->port_state)};
  for (uint32_t index = 0; index < own->discovered_port_count; ++index) {
    hba::PortAttributes remote{};
    if (HBA_GetDiscoveredPortAttributes(adapter.handle(), 0, index, &remote) != hba::kOk) {
      scan.failed = true;
      continue;
    }
    AttachedPortDevice device = {.port_name = remote.port_name, .node_name = remote.node_name};
    IdentifyByInquiry(scan, device, Sighting::kDiscovered);
    port.attached_devices.push_back(std::move(device));
  }
  element.ports.push_back(std::move(port));
  return element;
}

// An adapter whose own port name cannot be read stands for no port that could be named.
void NoteUnreadView(const HbaAdapter& adapter) {
  if (const auto port = adapter.Port()) g_topoUnread.push_back(port->port_name);
}

// Only when its port's attributes say so: one whose attributes could not be read may be up.
bool LinkIsDown(const HbaAdapter& adapter) {
  const auto port = adapter.Port();
  return port && port->port_state != hba::kPortStateOnline;
}

// An adapter of which this cannot be told counts as physical.
bool IsVirtual(const HbaAdapter& adapter, const std::string& name, uint32_t index) {
  CoreTrace(
      "Trying to determine if the specified adapter (name: %s, number: %d) is a virtual adapter...",
      name.c_str(), index);
  const auto attributes = adapter.Port();
  if (!attributes) {
    CoreLogMessage(kLogError,
                   "HBA_GetAdapterPortAttributes failed on the specified adapter: %s, number: %d.",
                   name.c_str(), index);
    return false;
  }
  const DeviceRecord* port = FindZDMAPIAdapterByWWPN(attributes->port_name);
  if (!port) {
    CoreLogMessage(kLogError,
                   "Could not locate a pDeviceIter using the portAttributes from "
                   "HBA_GetAdapterPortAttributes!");
  }
  return port && isVirtualPortHBA(*port);
}

std::optional<Topology> ScanAdapter(uint32_t index) {
  const auto name = NameOfAdapter(index);
  if (!name) {
    g_topoUnopened.push_back({ScanStep::kName, index});
    return std::nullopt;
  }
  CoreTrace("Processing %s\r", name->c_str());
  const HbaAdapter adapter(*name);
  if (!adapter) {
    ReportAdapterError("open the specified adapter", *name, index);
    g_topoUnopened.push_back({ScanStep::kOpen, index});
    return std::nullopt;
  }
  if (IsVirtual(adapter, *name, index)) return std::nullopt;

  AdapterScan scan = {.adapter = adapter.handle()};
  const CtAnswer list = scan.Noted(GetInterconnectElementList(adapter.handle()));
  // A port whose link is down, or that is not online, has no fabric to answer: that its requests
  // fail is its state, and the adapter stands alone in its view.
  const bool link_down = LinkIsDown(adapter);
  Topology topology;
  if (list) {
    for (const ByteView entry : list->Entries(kCtListEntrySize)) {
      topology.push_back(ScanElement(scan, NameAt(entry)));
    }
  } else if (!list.failed || link_down) {
    topology.push_back(DescribeAdapter(adapter, scan));
  }
  // The report names the port of a view that could not be read whole. A list of elements that
  // could not be read leaves no stand-in for a fabric that may be there.
  if (scan.failed && !link_down) NoteUnreadView(adapter);
  return topology;
}

}  // namespace

int OSSUpdateCoreFabricDevices() {
  CoreTrace("***Rebuilding Device List.");
  const uint32_t count = AdapterCount();
  g_topoUnread.clear();
  g_topoUnopened.clear();
  if (count == 0) {
    CoreLogMessage(kLogError, "No Fibre Channel Adapters found ");
    // The HBA API gives no status for its count: none beside the ports of the device API is a
    // list that could not be read, not an empty fabric.
    if (!GetDeviceList().empty()) g_topoUnopened.push_back({ScanStep::kList});
    return 1;
  }
  for (uint32_t index = 0; index < count; ++index) g_topoArray[index] = ScanAdapter(index);
  return 0;
}

}  // namespace kavu
