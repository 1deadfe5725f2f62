// Opening a port and reading its properties.
#pragma once

#include "zdm/types.h"

namespace zdm {

struct ChipProperty {
  uint16_t vendor_id;
  uint16_t device_id;
  uint16_t subsystem_vendor_id;
  uint16_t subsystem_device_id;
  uint16_t pci_bus;
  uint16_t pci_device_function;  // device in bits 3 to 7, function in bits 0 to 2
  Reserved<16> reserved1;
  uint16_t chip_revision;
  Reserved<20> reserved2;
  uint16_t pcie_link_capabilities;  // speed in bits 0 to 3, width in bits 4 to 9
  uint16_t pcie_link_status;        // the same, as negotiated
  uint8_t physical_port;            // on its card, from 1
  Reserved<25> reserved3;
};
static_assert(sizeof(ChipProperty) == 80);
static_assert(offsetof(ChipProperty, chip_revision) == 28);
static_assert(offsetof(ChipProperty, pcie_link_capabilities) == 50);
static_assert(offsetof(ChipProperty, physical_port) == 54);

// The fields of ChipProperty::pci_device_function.
inline constexpr unsigned kPciDeviceShift = 3;
inline constexpr uint16_t kPciDeviceMask = 0x1F;
inline constexpr uint16_t kPciFunctionMask = 0x07;
// The fields of ChipProperty::pcie_link_capabilities and pcie_link_status.
inline constexpr uint16_t kPcieLinkSpeedMask = 0x0F;
inline constexpr unsigned kPcieLinkWidthShift = 4;
inline constexpr uint16_t kPcieLinkWidthMask = 0x3F;

// Bits of DriverProperty::attributes.
inline constexpr uint32_t kDriverCongestion = 1U << 23;
inline constexpr uint32_t kDriverLockdown = 1U << 25;
inline constexpr uint32_t kDriverCongestionV2 = 1U << 26;
inline constexpr uint32_t kDriverCongestionProfiles = 1U << 28;
inline constexpr uint32_t kDriverDportV2 = 1U << 29;
inline constexpr uint32_t kDriverVirtualLanes = 1U << 30;
inline constexpr uint32_t kDriverIoThrottling = 1U << 31;
// Bits of DriverProperty::attributes2.
inline constexpr uint8_t kDriverRemotePortInfo = 1U << 0;
inline constexpr uint8_t kDriverSfpFirmwareUpdate = 1U << 1;

struct DriverProperty {
  Reserved<36> reserved1;
  uint16_t max_luns_per_target;  // 0 when the driver does not say
  Reserved<14> reserved2;
  uint32_t attributes;
  Reserved<16> reserved3;
  uint8_t attributes2;
  Reserved<31> reserved4;
};
static_assert(sizeof(DriverProperty) == 104);
static_assert(offsetof(DriverProperty, attributes) == 52);
static_assert(offsetof(DriverProperty, attributes2) == 72);

struct FirmwareProperty {
  uint64_t attributes;
  Reserved<56> reserved;
};
static_assert(sizeof(FirmwareProperty) == 64);

// Values of NodeProperty::interface_type.
inline constexpr uint16_t kInterfaceFibreChannel = 1;
inline constexpr uint16_t kInterfaceVirtual = 3;
inline constexpr uint16_t kInterfaceFcoe = 4;

// Bits of NodeProperty::flash_flags: which components the flash holds.
inline constexpr uint8_t kFlashHasFirmware = 1U << 0;
inline constexpr uint8_t kFlashHasEfi = 1U << 1;
inline constexpr uint8_t kFlashHasFcode = 1U << 2;
inline constexpr uint8_t kFlashHasBios = 1U << 3;
inline constexpr uint8_t kFlashHasMpi = 1U << 5;
inline constexpr uint8_t kFlashHasPep = 1U << 6;

// A component version. The EFI version has no third part.
struct Version {
  uint8_t major;
  uint8_t minor;
  uint8_t sub;
  uint8_t reserved;
};

struct NodeProperty {
  Wwn node_name;
  Text<80> vendor;
  Text<32> model;
  Text<32> serial_number;
  Text<32> driver_version;
  Text<32> firmware_version;  // of the running firmware
  Text<32> bios_version;
  uint16_t vport_id;
  uint16_t interface_type;
  Reserved<8> reserved1;
  uint8_t flash_flags;
  Reserved<3> reserved2;
  Version flash_firmware;
  Version efi;
  Version fcode;
  Version running_mpi;  // 255.255.255 when it is not running
  Version running_pep;
  Version flash_mpi;
  Version flash_pep;
  Reserved<96> reserved3;
};
static_assert(sizeof(NodeProperty) == 388);
static_assert(offsetof(NodeProperty, model) == 88);
static_assert(offsetof(NodeProperty, vport_id) == 248);
static_assert(offsetof(NodeProperty, flash_flags) == 260);
static_assert(offsetof(NodeProperty, flash_firmware) == 264);
static_assert(offsetof(NodeProperty, flash_pep) == 288);

// Values of PortProperty::state.
inline constexpr uint8_t kPortOnline = 1;
inline constexpr uint8_t kPortLoopDown = 2;
inline constexpr uint8_t kPortLinkDown = 3;

// Values of PortProperty::connection_mode.
inline constexpr uint8_t kConnectionPointToPoint = 1;
inline constexpr uint8_t kConnectionLoop = 2;

// Values of PortProperty::speed.
inline constexpr uint32_t kSpeed1G = 0x01;
inline constexpr uint32_t kSpeed2G = 0x02;
inline constexpr uint32_t kSpeedAuto = 0x03;
inline constexpr uint32_t kSpeed4G = 0x04;
inline constexpr uint32_t kSpeed8G = 0x08;
inline constexpr uint32_t kSpeed10G = 0x10;
inline constexpr uint32_t kSpeed16G = 0x16;
inline constexpr uint32_t kSpeed20G = 0x20;
inline constexpr uint32_t kSpeed32G = 0x32;
inline constexpr uint32_t kSpeed64G = 0x64;
inline constexpr uint32_t kSpeed128G = 0x128;
inline constexpr uint32_t kSpeed256G = 0x256;

// Values of PortProperty::link_state1.
inline constexpr uint16_t kLinkDiagnostic = 2;
inline constexpr uint16_t kLinkUp = 3;

// Values of PortProperty::link_state2, the state of the transceiver.
inline constexpr uint16_t kSfpNotApplicable = 0;
inline constexpr uint16_t kSfpAbsent = 1;
inline constexpr uint16_t kSfp4G = 2;
inline constexpr uint16_t kSfp8G = 3;
inline constexpr uint16_t kSfp4GMismatch = 4;
inline constexpr uint16_t kSfp8GMismatch = 5;
inline constexpr uint16_t kSfpInvalid = 6;  // link_state3 says why
inline constexpr uint16_t kSfp16G = 7;
inline constexpr uint16_t kSfp32G = 8;
inline constexpr uint16_t kSfp64G = 9;

// The bit of PortProperty::link_state3 that says forward error correction is in use.
inline constexpr uint16_t kLinkFecActive = 1U << 15;

struct PortProperty {
  Wwn port_name;
  PortId port_id;
  Reserved<1> reserved0;
  uint8_t state;
  uint8_t connection_mode;
  Reserved<2> reserved1;
  uint16_t target_count;
  Reserved<34> reserved2;
  uint32_t speed;
  uint16_t link_state1;
  uint16_t link_state2;
  uint16_t link_state3;
  Reserved<2> reserved3;
  uint8_t supported_speeds;  // bits 0 to 7: 1, 2, 10, 4, 8, 16, 32 and 64 Gb/s
  Reserved<3> reserved4;
  Wwn principal_fabric_name;  // the driver leaves both names zero
  Wwn adjacent_fabric_name;
  uint16_t current_events;  // bit 0 congestion, bit 1 delivery, bit 2 link integrity
  uint16_t link_integrity_type;
  uint32_t link_integrity_threshold;
  uint16_t delivery_reason;
  uint16_t congestion_type;
  uint32_t congestion_period_ms;
  uint8_t congestion_severity;
  uint8_t fabric_connection_flags;
  uint8_t congestion_state;
  uint8_t virtual_lane_mode;
  uint32_t seconds_since_last_event;
  uint8_t link_integrity_events;
  uint8_t delivery_events;
  uint8_t io_throttling;
  Reserved<37> reserved5;
};
static_assert(sizeof(PortProperty) == 148);
static_assert(offsetof(PortProperty, target_count) == 16);
static_assert(offsetof(PortProperty, speed) == 52);
static_assert(offsetof(PortProperty, supported_speeds) == 64);
static_assert(offsetof(PortProperty, principal_fabric_name) == 68);
static_assert(offsetof(PortProperty, current_events) == 84);
static_assert(offsetof(PortProperty, congestion_severity) == 100);
static_assert(offsetof(PortProperty, io_throttling) == 110);

struct NvmeHostInfo {
  std::array<uint8_t, 16> host_id;
  Text<256> host_nqn;
  Reserved<240> reserved;
};
static_assert(sizeof(NvmeHostInfo) == 512);

}  // namespace zdm

// Here and in the other headers, `port` is the port index behind the handle: always 0.
extern "C" {

// Writes the API's version text ("V6.04 build3"), cut to fit and terminated.
zdm::Status ZDGetVersion(char* text, uint32_t size);

// Instances may have gaps: an instance without a port answers kNoPortAtInstance, and
// kDeviceNotFound says that there is no further one.
zdm::Status ZDOpenDevice(uint32_t instance, zdm::Handle* handle);
zdm::Status ZDCloseDevice(zdm::Handle handle);

zdm::Status ZDGetHbaDeviceChipProperty(zdm::Handle handle, zdm::ChipProperty* property);
zdm::Status ZDGetHbaDeviceDriverProperty(zdm::Handle handle, zdm::DriverProperty* property);
zdm::Status ZDGetHbaDeviceFirmwareProperty(zdm::Handle handle, zdm::FirmwareProperty* property);
zdm::Status ZDGetHbaDeviceNodeProperty(zdm::Handle handle, zdm::NodeProperty* property);
zdm::Status ZDGetHbaDevicePortProperty(zdm::Handle handle, uint32_t port,
                                       zdm::PortProperty* property);
zdm::Status ZDGetNVMeHostInfo(zdm::Handle handle, uint32_t port, zdm::NvmeHostInfo* info);
}
