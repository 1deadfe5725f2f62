#include "inventory/port_status.h"

#include <optional>

#include "command/unread_reads.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/versions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// What reports show of a value that could not be read.
constexpr char kUnknownText[] = "Unknown";
// The reads that a report names when it shows their values as Unknown.
constexpr char kCurrentNvramRead[] = "the current NVRAM";
constexpr char kNvmeHostRead[] = "the NVMe host identity";

constexpr int kNodePropertyUnreadable = 9;
constexpr int kFlashVersionUnreadable = 135;

// Bits of link state 3 when the transceiver is invalid. Both together mean that it did not answer.
constexpr uint16_t kSfpWrongVendor = 1U << 0;
constexpr uint16_t kSfpWrongSpeed = 1U << 1;

constexpr size_t kNvramMacOffset = 64;

std::optional<zdm::PortProperty> ReadPortProperty(const DeviceRecord& port) {
  zdm::PortProperty property{};
  if (const zdm::Status status = ZDGetHbaDevicePortProperty(port.handle, 0, &property)) {
    Trace("ZDGetHbaDevicePortProperty on HBA %d failed (%x - %s)", port.instance, status,
          ZDGetErrorString(status));
    return std::nullopt;
  }
  return property;
}

bool RefreshPortProperty(DeviceRecord& port) {
  const auto property = ReadPortProperty(port);
  if (property) port.DevicePortProperty = *property;
  return property.has_value();
}

// The 1 and 2 Gb chips speak of a loop where the later ones speak of a link.
const char* LinkOrLoop(const DeviceRecord& port, const char* link, const char* loop) {
  return port.chip_type() > kChip6322 ? link : loop;
}

bool UsesFec(const DeviceRecord& port) {
  return port.chip_type() >= kChip2031 && isFirmwareWithFECSupport(port.firmware_version()) &&
         (port.DevicePortProperty.link_state3 & zdm::kLinkFecActive) != 0;
}

const char* InvalidSfpText(uint16_t link_state_3) {
  switch (link_state_3 & (kSfpWrongVendor | kSfpWrongSpeed)) {
    case kSfpWrongVendor | kSfpWrongSpeed:
      return "SFP Access Failure";
    case kSfpWrongVendor:
      return "Unsupported SFP Vendor";
    case kSfpWrongSpeed:
      return "Invalid SFP Speed";
    default:
      return "Link Down";
  }
}

// Why a port that is known to be down has no link.
const char* LinkDownText(const DeviceRecord& port) {
  const zdm::PortProperty& property = port.DevicePortProperty;
  switch (property.link_state2) {
    case zdm::kSfpNotApplicable:
      return "";
    case zdm::kSfpAbsent:
      return LinkOrLoop(port, GetLinkState2String(zdm::kSfpAbsent), "Loop Down");
    case zdm::kSfp4G:
    case zdm::kSfp8G:
      return LinkOrLoop(port, "Link Down", "Loop Down");
    case zdm::kSfp4GMismatch:
    case zdm::kSfp8GMismatch:
      return GetLinkState2String(property.link_state2);
    case zdm::kSfpInvalid:
      return InvalidSfpText(property.link_state3);
    default:
      return "Link Down";
  }
}

// A down port carries its transceiver bits along with the down bit.
constexpr uint32_t kPortSfpBits =
    kPortNoSfp | kPortSfp4GMismatch | kPortSfp8GMismatch | kPortSfpInvalid;

bool IsDownWord(uint32_t word) { return (word & ~kPortSfpBits) == kPortDown; }

const char* PortStateText(const DeviceRecord& port) {
  const bool known_down = IsDownWord(port.DeviceStatus);
  switch (port.DevicePortProperty.state) {
    case zdm::kPortOnline:
      if (known_down) return "Unknown";
      return UsesFec(port) ? "Online (FEC)" : "Online";
    case zdm::kPortLoopDown:
      return isOstinelHBA(port) || isFCoECNA(port) ? "Link Down" : "Loop Down";
    case zdm::kPortLinkDown:
      return known_down ? LinkDownText(port) : LinkOrLoop(port, "Link Down", "Loop Down");
    default:
      return "Unknown";
  }
}

const char* StatusText(const DeviceRecord& port) {
  if (IsDownWord(port.DeviceStatus)) return PortStateText(port);
  switch (port.DeviceStatus) {
    case 0:
    case kPortDown:
      return PortStateText(port);
    case kPortSystemError:
      return "System Error";
    case kPortLipOccurred:
      return "Lip occurred";
    case kPortCameUp:
      return LinkOrLoop(port, "Link Up", "Loop Up");
    case kPortUpdated:
      return "Port update";
    case kPortDownReported:
      return LinkOrLoop(port, "Send link down update", "Send loop down update");
    case kPortAlternateWwn:
      return "Alt WWN sctive";
    case kPortDisabled:
      return "Disable";
    case kPortCurrentlyUp:
      return "Currently Up";
    default:
      return port.DeviceStatus & kPortDiagnostic ? "Diag Port" : "Unknown";
  }
}

void TakeVersions(DeviceRecord& port, const zdm::NodeProperty& fresh) {
  zdm::NodeProperty& node = port.DeviceNodeProperty;
  node.firmware_version = fresh.firmware_version;
  node.bios_version = fresh.bios_version;
  node.flash_firmware = fresh.flash_firmware;
  node.efi = fresh.efi;
  node.fcode = fresh.fcode;
}

// An update through such a port changes the flash of the card's other ports too.
bool LeadsItsCard(const DeviceRecord& port) {
  return Get4GbAnd8GbKTRType(port) > kGeneration2Gb && GetNumberOfPortsOnThisHBA(port) > 1 &&
         (GetPortIndex(port) == 1 || GetPortIndex(port) == 3);
}

int UpdateOtherPortDeviceNodeProperty(const DeviceRecord& port, const zdm::NodeProperty& fresh) {
  int result = kAdapterNotFound;
  // Not a walk: the records of the card's other ports take the versions read through this one.
  for (DeviceRecord& other : GetMyDeviceList()) {
    if (GetPortIndex(other) == GetPortIndex(port) || !IsOtherPortOfCard(other, port)) continue;
    TakeVersions(other, fresh);
    result = 0;
  }
  return result;
}

void CheckChipAnswers(const char* function, const DeviceRecord& port) {
  zdm::ChipProperty ignored{};
  if (const zdm::Status status = ZDGetHbaDeviceChipProperty(port.handle, &ignored)) {
    CoreTrace("%s: ZDGetHbaDeviceChipProperty failed (0x%x) (%s)", function, status,
              ZDGetErrorString(status));
  }
}

}  // namespace

void UpdateLinkStateBits(DeviceRecord& port, bool port_is_up) {
  const zdm::PortProperty& property = port.DevicePortProperty;
  const auto follow = [&](uint32_t bit, bool holds) {
    if (!holds) port.DeviceStatus &= ~bit;
    if (holds && !port_is_up) port.DeviceStatus |= bit;
  };
  follow(kPortNoSfp, property.link_state2 == zdm::kSfpAbsent);
  follow(kPortSfp4GMismatch, property.link_state2 == zdm::kSfp4GMismatch);
  follow(kPortSfp8GMismatch, property.link_state2 == zdm::kSfp8GMismatch);
  follow(kPortSfpInvalid, property.link_state2 == zdm::kSfpInvalid);
  follow(kPortDiagnostic, property.link_state1 == zdm::kLinkDiagnostic);
}

int GetHBADevicePortStatus(DeviceRecord& port) {
  return ReadHBADevicePortStatus(port).value_or(zdm::kPortLoopDown);
}

std::optional<int> ReadHBADevicePortStatus(DeviceRecord& port) {
  if (!RefreshPortProperty(port)) return std::nullopt;
  const zdm::PortProperty& property = port.DevicePortProperty;
  if (property.state == zdm::kPortOnline) {
    port.DeviceStatus &= ~(kPortDown | kPortDownReported);
    if (property.link_state3 & zdm::kLinkFecActive) port.DeviceStatus &= ~kPortFecActive;
    UpdateLinkStateBits(port, true);
  } else if (property.state == zdm::kPortLoopDown || property.state == zdm::kPortLinkDown) {
    port.DeviceStatus |= kPortDown;
    UpdateLinkStateBits(port, false);
  }
  return property.state;
}

AdapterStatus GetAdapterStatus(DeviceRecord& port) {
  if (!RefreshPortProperty(port)) return {"", kPortDown};
  return {StatusText(port), port.DeviceStatus};
}

std::string ListedStatusText(const AdapterStatus& status) {
  return status.text.empty() ? kUnknownText : status.text;
}

int GetAdapterPortState(const DeviceRecord& port) {
  const auto property = ReadPortProperty(port);
  return property ? property->state : zdm::kPortLinkDown;
}

int GetAdapterConnectionMode(const DeviceRecord& port) {
  const auto property = ReadPortProperty(port);
  return property ? property->connection_mode : zdm::kConnectionLoop;
}

const char* GetLinkState2String(uint16_t link_state_2) {
  switch (link_state_2) {
    case zdm::kSfpAbsent:
      return "SFP not present";
    case zdm::kSfp4G:
      return "SFP installed  (4Gb)";
    case zdm::kSfp8G:
      return "SFP installed  (8Gb)";
    case zdm::kSfp4GMismatch:
      return "SFP mismatched (4Gb)";
    case zdm::kSfp8GMismatch:
      return "SFP mismatched (8Gb)";
    default:
      return "Unknown";
  }
}

uint32_t ConvertPortSpeedToDecimal(uint32_t code) {
  static constexpr std::pair<uint32_t, uint32_t> kGbps[] = {
      {zdm::kSpeed10G, 10}, {zdm::kSpeed16G, 16}, {zdm::kSpeed20G, 20},
      {zdm::kSpeed32G, 32}, {zdm::kSpeed64G, 64}, {zdm::kSpeed128G, 128}};
  const auto* speed = FindFirst(kGbps, [&](const auto& row) { return row.first == code; });
  return speed ? speed->second : code;
}

std::optional<MacAddress> GetDeviceMacAddress(const DeviceRecord& port) {
  if (!port.nvram_read.current) return std::nullopt;
  return *ByteView(port.CurrentNvram).Array<sizeof(MacAddress)>(kNvramMacOffset);
}

std::string DeviceMacAddressText(const DeviceRecord& port) {
  const std::optional<MacAddress> address = GetDeviceMacAddress(port);
  return ReadOrUnknown(port.instance, kCurrentNvramRead,
                       address ? std::optional(ColonHex(*address)) : std::nullopt);
}

namespace {

// A driver without the host identity shows it Unknown too, but as its state.
std::string NvmeHostText(const DeviceRecord& port,
                         std::string (*text)(const zdm::NvmeHostInfo& host)) {
  if (port.NvmeHostInfo) return text(*port.NvmeHostInfo);
  if (!port.nvme_host_unread) return kUnknownText;
  return ReadOrUnknown(port.instance, kNvmeHostRead, std::nullopt);
}

}  // namespace

std::string NvmeHostNqnText(const DeviceRecord& port) {
  return NvmeHostText(port,
                      [](const zdm::NvmeHostInfo& host) { return DeviceText(host.host_nqn); });
}

std::string NvmeHostIdText(const DeviceRecord& port) {
  return NvmeHostText(port, [](const zdm::NvmeHostInfo& host) { return HexText(host.host_id); });
}

int GetAdapterFlashFirmwareVersion(const DeviceRecord& port, std::string& version) {
  zdm::NodeProperty ignored{};
  if (const zdm::Status status = ZDGetHbaDeviceNodeProperty(port.handle, &ignored)) {
    Trace("GetAdapterFlashFirmwareVersion: Error %x (%s)", status, ZDGetErrorString(status));
    return kFlashVersionUnreadable;
  }
  const zdm::NodeProperty& node = port.DeviceNodeProperty;
  const zdm::Version& firmware = node.flash_firmware;
  version = node.flash_flags & zdm::kFlashHasFirmware
                ? Format("%d.%02d.%02d", firmware.major, firmware.minor, firmware.sub)
                : "N/A";
  return 0;
}

int UpdateHBADeviceNodeProperty(const DeviceRecord& port) {
  zdm::NodeProperty fresh{};
  if (ZDGetHbaDeviceNodeProperty(port.handle, &fresh) != zdm::kOk) {
    Trace("Failed retrieving device node property of HBA (%d)", port.instance);
    return kNodePropertyUnreadable;
  }
  int result = 0;
  // Not a walk: the records of this port take the versions read through it.
  for (DeviceRecord& listed : GetMyDeviceList()) {
    if (!HaveSameNames(listed, port)) continue;
    TakeVersions(listed, fresh);
    if (LeadsItsCard(listed)) result = UpdateOtherPortDeviceNodeProperty(listed, fresh);
  }
  return result;
}

AdapterPCIProperty CoreGetAdapterPCIProperty(const DeviceRecord& port) {
  CheckChipAnswers(__func__, port);
  const uint16_t function = port.pci_function();
  const uint16_t number = function == 0 || function == 2 || function == 6 ? 1 : 2;
  CoreTrace("CoreGetAdapterPCIProperty: DeviceID=0x%x ChipType=%d Bus=%d Device=%d Function=%d",
            port.device_id(), port.chip_type(), port.pci_bus(), port.pci_device(), function);
  return {.device_id = port.device_id(),
          .chip_revision = GetAdapterChipRevision(port),
          .port = number,
          .device = port.pci_device(),
          .bus = port.pci_bus(),
          .function = function};
}

int GetAdapterPciPhysicalPortNumber(const DeviceRecord& port) {
  CheckChipAnswers(__func__, port);
  return GetPortIndex(port);
}

}  // namespace kavu
