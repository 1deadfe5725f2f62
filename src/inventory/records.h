// What discovery knows about adapter ports, their targets and the targets' LUNs.
// The device API's records are kept as delivered. Read their texts through the accessors or
// DeviceText: a device need not terminate a text, and may put anything in it. Texts reach text
// output through ShownText where they are printed (the report rows and fields do it, and the
// loggers for their whole lines) and XML through its writer.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frame/bytes.h"
#include "frame/wwn.h"
#include "inventory/chip_type.h"
#include "inventory/record_list.h"
#include "zdm/beacon.h"
#include "zdm/device.h"
#include "zdm/nvram.h"
#include "zdm/remote_ports.h"
#include "zdm/statistics.h"
#include "zdm/targets.h"

namespace kavu {

// A device's text as it gave it: its bytes up to its first NUL or the field's end.
std::string DeviceText(ByteView field);
// Only the printable ASCII characters of a device text. Stored files that name a device by such
// a text (the option store, the flash control file, alias files) were written with this form.
std::string PrintableDeviceText(std::string_view text);
template <size_t N>
std::string DeviceText(const zdm::Text<N>& field) {
  return DeviceText(ByteView::OfRecord(field));
}

// SCSI peripheral device types.
inline constexpr uint32_t kScsiDisk = 0;
inline constexpr uint32_t kScsiTape = 1;
inline constexpr uint32_t kScsiWriteOnce = 4;
inline constexpr uint32_t kScsiCdrom = 5;
inline constexpr uint32_t kScsiChanger = 8;
inline constexpr uint32_t kScsiArrayController = 12;
inline constexpr uint32_t kScsiEnclosure = 13;
inline constexpr uint32_t kScsiTypeUnknown = 999;

// Standard INQUIRY data.
struct InquiryData {
  uint8_t peripheral = 0;  // the qualifier in bits 5 to 7, the device type in bits 0 to 4
  std::array<uint8_t, 7> header{};
  zdm::Text<8> vendor{};
  zdm::Text<16> product{};
  zdm::Text<4> revision{};
};
static_assert(sizeof(InquiryData) == 36);

// Bits of LunRecord::LunData and RequestedLunData.
inline constexpr uint8_t kLunEnabled = 0x80;  // presented to the host
inline constexpr uint8_t kLunFromStore = 0x40;
// The bit of LunRecord::LunFlags.
inline constexpr uint8_t kLunIsNamespace = 0x01;
// In both capacity fields of a LUN whose capacity was not read.
inline constexpr uint32_t kNoCapacity = 0xFEFEFEFE;

// A LUN, or an NVMe namespace.
struct LunRecord {
  uint16_t LunID = 0;
  uint8_t LunData = 0;           // as the failover driver has it
  uint8_t RequestedLunData = 0;  // what saving the configuration will store
  InquiryData Inquiry;
  bool CurrentPath = false;  // this port's path is the one in use
  bool PassivePath = false;
  uint8_t LunFlags = 0;
  uint8_t LunWWULNSize = 0;
  std::array<uint8_t, 32> LunWWULN{};  // the world wide unique LUN name
  uint64_t LastBlockAddress = kNoCapacity;
  uint32_t BlockLength = kNoCapacity;
  uint32_t NvmeNamespaceId = 0;
  zdm::Text<8> NvmeLunRevision{};
  std::optional<std::string> OsDeviceName;  // empty when the driver gave none; unset when unread

  uint16_t key() const { return LunID; }
  std::string vendor() const { return DeviceText(Inquiry.vendor); }
  std::string product() const { return DeviceText(Inquiry.product); }
  std::string revision() const { return DeviceText(Inquiry.revision); }
  ByteView name() const { return ByteView(LunWWULN).Clip(0, LunWWULNSize); }
  bool enabled() const { return (LunData & kLunEnabled) != 0; }
  bool is_namespace() const { return (LunFlags & kLunIsNamespace) != 0; }
};
using LunList = RecordList<LunRecord>;

// Bits of TargetRecord::TargetMultipathControl and newMultipathControl.
inline constexpr uint8_t kMultipathByPortName = 0x10;
inline constexpr uint8_t kMultipathUnconfigured = 0x40;
inline constexpr uint8_t kMultipathHidden = 0x80;
// Bits of TargetRecord::TargetAgentFlags.
inline constexpr uint16_t kTargetOnlyInDatabase = 0x01;  // of the fabric or loop; never probed
inline constexpr uint16_t kTargetConfigured = 0x02;
inline constexpr uint16_t kTargetHasLunData = 0x10;
inline constexpr uint16_t kTargetSaveLunStates = 0x40;  // store its LUNs' RequestedLunData
// Bits of TargetRecord::TargetFlags.
inline constexpr uint32_t kTargetReady = 1U << 0;
inline constexpr uint32_t kTargetNvme = 1U << 11;  // NvmeTargetInfo is valid
// Bits of TargetRecord::TargetAbilityFlags.
inline constexpr uint32_t kTargetHasLunNames = 1U << 30;  // its LUNs answer INQUIRY page 0x83
inline constexpr uint32_t kTargetConfirmed = 1U << 31;    // cleared when it refuses a buffer test
// A bus number, target id or loop id that the driver has not assigned.
inline constexpr uint16_t kUnassignedId = 0xFFFF;
// The DiscoveryIndex of a target that only the port database or the stored bindings name.
inline constexpr uint32_t kNotDiscovered = UINT32_MAX;

// The facts of a target that answered its ready check, whose last read failed: what its reports
// show of them is Unknown, which names the read and fails them.
enum class TargetFact : uint8_t {
  kInquiry = 1U << 0,
  kSerialNumber = 1U << 1,
  kNvmeInfo = 1U << 2
};

// A remote target port, as one adapter port sees it.
struct TargetRecord {
  zdm::TargetProperty DiscTargetProperty{};
  uint32_t DiscoveryIndex = kNotDiscovered;  // its index for ZDGetDiscTargetProperty
  InquiryData Inquiry;                       // the texts are "N/A" until it has answered
  uint32_t TargetType = kScsiTypeUnknown;    // a SCSI peripheral device type
  uint8_t TargetMultipathControl = 0;
  uint8_t newMultipathControl = 0;  // what saving the configuration will store
  uint16_t TargetAgentFlags = 0;
  uint32_t TargetFlags = 0;
  uint32_t TargetAbilityFlags = 0;
  bool Unbound = false;  // saving the configuration leaves it out
  uint16_t TargetLoopID = 0;
  uint16_t PortDatabaseWord = 0;
  uint16_t CurrentLun = 0;  // where commands to the target as a whole go
  int BeaconState = 0;      // 1 while its beacon is on
  std::array<uint8_t, 64> SerialNumber{};
  uint32_t SerialNumberLength = 0;
  zdm::SecurePort SecurePortInfo{};
  zdm::RemotePort RemotePortInfo{};
  zdm::NvmeTargetInfo NvmeTargetInfo{};
  LunList luns;
  uint8_t unread_facts = 0;  // TargetFact bits of the facts read in discovery
  // The last read of the remote ports' roles and encryption failed: they are not known.
  bool session_unread = false;

  const Wwn& wwnn() const { return DiscTargetProperty.node_name; }
  const Wwn& wwpn() const { return DiscTargetProperty.port_name; }
  const PortId& port_id() const { return DiscTargetProperty.port_id; }
  uint16_t target_id() const { return DiscTargetProperty.target_id; }
  Wwn key() const { return wwpn(); }
  std::string vendor() const { return DeviceText(Inquiry.vendor); }
  std::string product() const { return DeviceText(Inquiry.product); }
  std::string revision() const { return DeviceText(Inquiry.revision); }
  std::string serial_number() const {
    return DeviceText(ByteView(SerialNumber).Clip(0, SerialNumberLength));
  }
  // The serial number that the NVMe information gave, else that of a LUN's inquiry.
  std::string shown_serial_number() const {
    return has_nvme_info() ? DeviceText(NvmeTargetInfo.serial_number) : serial_number();
  }
  // Configured, and it answered.
  bool online() const {
    return (TargetAgentFlags & kTargetConfigured) != 0 && (TargetFlags & kTargetReady) != 0;
  }
  bool unconfigured() const { return (TargetMultipathControl & kMultipathUnconfigured) != 0; }
  bool has_nvme_info() const { return (TargetFlags & kTargetNvme) != 0; }
  // Also true when only the driver's target type says so.
  bool is_nvme() const {
    return has_nvme_info() || DiscTargetProperty.target_type == zdm::kTargetTypeNvme;
  }
  // It answered and the driver calls it NVMe, but its NVMe information could not be read.
  bool nvme_info_unread() const { return online() && is_nvme() && !has_nvme_info(); }
  // Its LUN list may lack a LUN that could not be read, or tell its namespaces without what the
  // NVMe information would: a change of them, or a pick among them, could go wrong.
  bool luns_unread() const { return luns.incomplete() || nvme_info_unread(); }
  // Its LUNs could not all be read though it answered: a report of them fails. Those of a target
  // that did not answer are not known either, but that is its state, Offline, and no failure.
  bool luns_read_failed() const { return online() && luns_unread(); }
  bool unread(TargetFact fact) const {
    if (fact == TargetFact::kNvmeInfo && nvme_info_unread()) return true;
    return online() && (unread_facts & static_cast<uint8_t>(fact)) != 0;
  }
  void MarkRead(TargetFact fact, bool read) {
    const auto bit = static_cast<uint8_t>(fact);
    unread_facts = read ? unread_facts & ~bit : unread_facts | bit;
  }
};
using TargetList = RecordList<TargetRecord>;

// Bits of DeviceRecord::DeviceStatus, which is 0 for a port that is up and has no news.
inline constexpr uint32_t kPortDown = 1U << 0;
inline constexpr uint32_t kPortSystemError = 1U << 1;
inline constexpr uint32_t kPortLipOccurred = 1U << 2;
inline constexpr uint32_t kPortCameUp = 1U << 3;
inline constexpr uint32_t kPortUpdated = 1U << 4;
inline constexpr uint32_t kPortNoSfp = 1U << 5;
inline constexpr uint32_t kPortSfp4GMismatch = 1U << 6;
inline constexpr uint32_t kPortSfp8GMismatch = 1U << 7;
inline constexpr uint32_t kPortSfpInvalid = 1U << 8;
inline constexpr uint32_t kPortDiagnostic = 1U << 9;
inline constexpr uint32_t kPortDownReported = 1U << 12;
inline constexpr uint32_t kPortAlternateWwn = 1U << 13;
inline constexpr uint32_t kPortDisabled = 1U << 14;
inline constexpr uint32_t kPortCurrentlyUp = 1U << 15;
inline constexpr uint32_t kPortFecActive = 1U << 16;
// Bits of DeviceRecord::PortControlFlags.
inline constexpr uint32_t kPortLunFailover = 1U << 26;
inline constexpr uint32_t kPortTargetFailover = 1U << 27;
inline constexpr uint32_t kPortEventsEnabled = 1U << 31;

// A port's NVRAM.
using NvramCopy = std::array<uint8_t, zdm::kNvramSize>;

// Which NVRAM copies of a record hold what this run read. A copy that is not marked is never
// written to an adapter or a file, nor is anything taken from it.
struct NvramReads {
  bool saved = false;
  bool current = false;
};

// A physical port, a virtual port or an FCoE function. A copy shares the handle and the targets.
struct DeviceRecord {
  uint32_t DeviceStatus = 0;
  zdm::Handle handle = 0;
  uint32_t instance = 0;  // the number by which users name the port
  zdm::ChipProperty DeviceChipProperty{};
  // Whether the chip property was read: without it the chip is unknown, and the port supports
  // nothing that writes.
  bool chip_property_read = false;
  // Whether discovery could not open the port or read its chip, driver, node or port property:
  // what reports would show of the port is not the adapter's.
  bool identity_unread = false;
  // Whether the driver property was read: without it what the driver supports is unknown, and the
  // port supports nothing that writes.
  bool driver_property_read = false;
  // Whether the node property was read: without it the model, versions and kind of the port are
  // unknown, and the port, though listed as a physical port, supports nothing that writes.
  bool node_property_read = false;
  // Whether discovery opened the port. One that it could not open is known by its instance alone,
  // and has no handle to call the device with or to close.
  bool opened = true;
  zdm::DriverProperty DeviceDriverProperty{};
  zdm::NodeProperty DeviceNodeProperty{};
  zdm::PortProperty DevicePortProperty{};
  zdm::Statistics DeviceStatistics{};
  uint32_t LastIOCount = 0;  // these three: the bandwidth monitor's previous sample
  uint32_t LastMegabyteCount = 0;
  uint32_t LastPollTime = 0;
  NvramCopy SavedNvram{};
  NvramCopy CurrentNvram{};
  NvramReads nvram_read{};
  uint32_t PortControlFlags = 0;
  zdm::BeaconControl BeaconControl{};             // also holds a virtual port's QoS
  std::optional<zdm::NvmeHostInfo> NvmeHostInfo;  // nothing when it could not be read
  bool nvme_host_unread = false;  // the port answered its read with a failure, not "unsupported"
  std::shared_ptr<TargetList> shared_targets = std::make_shared<TargetList>();

  // The targets belong to all copies alike, so even a const record lets them be changed.
  TargetList& targets() const { return *shared_targets; }

  const Wwn& wwnn() const { return DeviceNodeProperty.node_name; }
  const Wwn& wwpn() const { return DevicePortProperty.port_name; }
  const PortId& port_id() const { return DevicePortProperty.port_id; }

  // The model for messages, each control byte as "?". Reports show DisplayModel instead, and
  // XML takes the exact bytes.
  std::string model() const;
  std::string exact_model() const { return DeviceText(DeviceNodeProperty.model); }
  // As the host's entries, stored files and the flash keep it: printable ASCII only.
  std::string printable_model() const { return PrintableDeviceText(exact_model()); }
  std::string vendor() const { return DeviceText(DeviceNodeProperty.vendor); }
  std::string driver_version() const { return DeviceText(DeviceNodeProperty.driver_version); }
  std::string firmware_version() const { return DeviceText(DeviceNodeProperty.firmware_version); }
  std::string bios_version() const { return DeviceText(DeviceNodeProperty.bios_version); }

  ChipType chip_type() const { return ChipTypeOf(device_id()); }
  uint16_t device_id() const { return DeviceChipProperty.device_id; }
  uint16_t ssvid() const { return DeviceChipProperty.subsystem_vendor_id; }
  uint16_t ssdid() const { return DeviceChipProperty.subsystem_device_id; }
  uint16_t pci_bus() const { return DeviceChipProperty.pci_bus; }
  uint16_t pci_device() const {
    return (DeviceChipProperty.pci_device_function >> zdm::kPciDeviceShift) & zdm::kPciDeviceMask;
  }
  uint16_t pci_function() const {
    return DeviceChipProperty.pci_device_function & zdm::kPciFunctionMask;
  }
  uint16_t interface_type() const { return DeviceNodeProperty.interface_type; }
};

inline bool isVirtualPortHBA(const DeviceRecord& port) {
  return port.interface_type() == zdm::kInterfaceVirtual;
}
// The FCoE function of a converged adapter.
inline bool isFCOeHBA(const DeviceRecord& port) {
  return port.interface_type() == zdm::kInterfaceFcoe;
}
// Neither of the two.
inline bool IsFibreChannelPort(const DeviceRecord& port) {
  return port.interface_type() == zdm::kInterfaceFibreChannel;
}
// Whether the port is on a point-to-point link, where reports name ports by port id rather than
// by loop id.
inline bool IsPointToPoint(const DeviceRecord& port) {
  return port.DevicePortProperty.connection_mode == zdm::kConnectionPointToPoint;
}
// The port's number on its card, from 1.
inline int GetPortIndex(const DeviceRecord& port) { return port.DeviceChipProperty.physical_port; }
inline uint16_t GetVirtualPortID(const DeviceRecord& port) {
  return port.DeviceNodeProperty.vport_id;
}
inline uint16_t GetAdapterChipRevision(const DeviceRecord& port) {
  return port.DeviceChipProperty.chip_revision;
}

// Whether two ports, or two targets, have the same node name and port name.
template <typename Record>
bool HaveSameNames(const Record& one, const Record& other) {
  return one.wwpn() == other.wwpn() && one.wwnn() == other.wwnn();
}
// Whether they also have the same port id, and so are one and the same.
template <typename Record>
bool HaveSameIdentity(const Record& one, const Record& other) {
  return HaveSameNames(one, other) && one.port_id() == other.port_id();
}

}  // namespace kavu
