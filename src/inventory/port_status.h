// A port's state, speed and firmware versions, read afresh from the driver.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "inventory/records.h"

namespace kavu {

// Reads the port property into the record, updates DeviceStatus and returns the port state:
// that of a port that is down when the read fails.
int GetHBADevicePortStatus(DeviceRecord& port);
// The same, with nothing when the read failed, for a report that must not take that for a state.
std::optional<int> ReadHBADevicePortStatus(DeviceRecord& port);
// Makes the transceiver and diagnostic bits of DeviceStatus follow the record's link states. A
// port that is up only loses bits.
void UpdateLinkStateBits(DeviceRecord& port, bool port_is_up);

struct AdapterStatus {
  std::string text;  // "Online", "Link Down" and so on; empty when the port cannot be read
  uint32_t word;     // DeviceStatus; kPortDown when the port cannot be read
};
// Reads the port property into the record and describes the port's state.
AdapterStatus GetAdapterStatus(DeviceRecord& port);
// Its text as the host's lists of ports carry it: "Unknown" for a port that could not be read,
// which no list may show as blank.
std::string ListedStatusText(const AdapterStatus& status);

// From a read that leaves the record alone; 3 and 2 when it fails.
int GetAdapterPortState(const DeviceRecord& port);
int GetAdapterConnectionMode(const DeviceRecord& port);

// What link state 2 says about the transceiver.
const char* GetLinkState2String(uint16_t link_state_2);
// A port speed code in Gbps. An unknown code is returned as it is.
uint32_t ConvertPortSpeedToDecimal(uint32_t code);

using MacAddress = std::array<uint8_t, 6>;
// The ENode MAC address of a converged port, from its current NVRAM as this run read it; nothing
// when that read failed.
std::optional<MacAddress> GetDeviceMacAddress(const DeviceRecord& port);
// The same as reports show it: "Unknown" when it was not read, which fails the command.
std::string DeviceMacAddressText(const DeviceRecord& port);
// The port's NVMe host NQN and host ID as reports show them: "Unknown" when they were not read.
std::string NvmeHostNqnText(const DeviceRecord& port);
std::string NvmeHostIdText(const DeviceRecord& port);

// "9.06.02", or "N/A" for a port that reports none. Fails when the port does not answer.
int GetAdapterFlashFirmwareVersion(const DeviceRecord& port, std::string& version);
// After a flash update: brings the port's new versions into the commands' list.
int UpdateHBADeviceNodeProperty(const DeviceRecord& port);

struct AdapterPCIProperty {
  uint16_t device_id;
  uint16_t chip_revision;
  uint16_t port;  // 1 for the PCI functions 0, 2 and 6, else 2
  uint16_t device;
  uint16_t bus;
  uint16_t function;
};
AdapterPCIProperty CoreGetAdapterPCIProperty(const DeviceRecord& port);
// The physical port number, after a check that the chip answers.
int GetAdapterPciPhysicalPortNumber(const DeviceRecord& port);

}  // namespace kavu
