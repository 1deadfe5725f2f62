#include "flash/card_ports.h"

#include "flash/legacy/standard_bios.h"
#include "flash/update_status.h"
#include "frame/host_type.h"
#include "frame/log.h"
#include "inventory/device_list.h"
#include "inventory/port_status.h"
#include "report/port_walk.h"

namespace kavu {
namespace {

// The board whose ports share a serial number across PCI devices.
constexpr uint16_t kSharedSerialSsvid = 0x1137;
constexpr uint16_t kSharedSerialSsdid = 0x004A;

bool IsOtherPhysicalPort(const DeviceRecord& port, const DeviceRecord& other) {
  return !isVirtualPortHBA(other) && other.wwpn() != port.wwpn() &&
         other.instance != port.instance && IsSameCard(port, other);
}

bool IsManagementPort(const DeviceRecord& port) {
  return GetPortIndex(port) == 1 || GetPortIndex(port) == 3;
}

}  // namespace

int UpdateFlashtoAdapterOtherPorts(const DeviceRecord& port, const std::string& path) {
  if (path.empty()) return kCannotOpenFile;
  if (port.chip_type() > kChip5422) return kOk;
  int status = kNothingToUpdate;
  if (port.chip_type() < kChip5422 && g_bIsIA64Host) return status;
  const WalkResult walked = WalkReportPorts(
      {.card = &port, .keeps_statuses = true},
      [&](const DeviceRecord& other) {
        if (!IsOtherPhysicalPort(port, other) || other.wwnn() == port.wwnn()) {
          return kOk;
        }
        status = DoStdBiosUpdate(other, path);
        if (status == kOk) UpdateHBADeviceNodeProperty(other);
        return status;
      },
      {.say_unread = [](const DeviceRecord&, const Outcome& unread) { return Report(unread); }});
  return walked.unread.value_or(status);
}

const DeviceRecord& FindZDMDeviceToUpdateFlash(const DeviceRecord& port) {
  if (port.chip_type() <= kChip6322 || GetPortIndex(port) % 2 != 0) return port;
  const bool shared_serial =
      port.ssvid() == kSharedSerialSsvid && port.ssdid() == kSharedSerialSsdid;
  const DeviceRecord* carrier = FindFirst(GetMyDeviceList(), [&](const DeviceRecord& other) {
    return IsOtherPhysicalPort(port, other) && GetPortIndex(other) == GetPortIndex(port) - 1 &&
           (!shared_serial || IsReallyTheSameDevice(other, port) == 0);
  });
  return carrier ? *carrier : port;
}

int IsReallyTheSameDevice(const DeviceRecord& first, const DeviceRecord& second) {
  const bool same =
      first.pci_bus() == second.pci_bus() && first.pci_device() == second.pci_device();
  return same && first.pci_function() <= second.pci_function() ? 0 : -1;
}

const DeviceRecord* GetAdapterMgmtPort(const DeviceRecord& port) {
  if (IsManagementPort(port)) return &port;
  const std::string serial = GetAdapterSerialNo(port);
  const DeviceRecord* found = FindFirst(GetMyDeviceList(), [&](const DeviceRecord& other) {
    return IsManagementPort(other) && GetAdapterSerialNo(other) == serial;
  });
  if (found) Trace("GetAdapterMgmtPort: Found management port.");
  return found;
}

}  // namespace kavu
