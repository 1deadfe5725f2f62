#include "inventory/device_list.h"

#include <algorithm>

#include "command/state.h"
#include "frame/log.h"
#include "frame/text.h"
#include "inventory/adapter_list.h"
#include "inventory/vpd.h"
#include "zdm/events.h"
#include "zdm/status.h"

namespace kavu {
namespace {

constexpr size_t kMaxSerialLength = 31;

DeviceList g_DeviceList;
DeviceList g_MyDeviceList;

// A port whose names are unknown is known by its instance alone, and is the same as none.
bool NamesUnknown(const DeviceRecord& port) { return port.wwnn() == Wwn{} && port.wwpn() == Wwn{}; }

DeviceRecord* FindSame(DeviceList& list, const DeviceRecord& like) {
  if (NamesUnknown(like)) return nullptr;
  return FindFirst(list, [&](const DeviceRecord& port) { return HaveSameIdentity(port, like); });
}

// A Tolva command means the FCoE function, which shares its port's instance and names.
template <typename Predicate>
DeviceRecord* FindNamedPort(Predicate matches) {
  return FindFirst(g_MyDeviceList, [&](const DeviceRecord& port) {
    return matches(port) && (!command.bTolvaDevice || isFCOeHBA(port));
  });
}

int CountPortsOfCard(const DeviceRecord& port, bool with_virtual_ports) {
  const std::string serial = GetAdapterSerialNo(port);
  const auto counts = [&](const DeviceRecord& other) {
    return (with_virtual_ports || !isVirtualPortHBA(other)) &&
           SameWord(GetAdapterSerialNo(other), serial);
  };
  return static_cast<int>(std::count_if(g_MyDeviceList.begin(), g_MyDeviceList.end(), counts));
}

}  // namespace

DeviceList& GetDeviceList() { return g_DeviceList; }

const DeviceRecord* FirstOpenedPort() {
  return FindFirst(g_DeviceList, [](const DeviceRecord& port) { return port.opened; });
}

DeviceRecord* FindDeviceInDeviceList(const DeviceRecord& like) {
  return FindSame(g_DeviceList, like);
}

DeviceRecord* FindZDMAPIAdapterByWWPN(const Wwn& wwpn) {
  return FindFirst(g_DeviceList, [&](const DeviceRecord& port) {
    return !NamesUnknown(port) && port.wwpn() == wwpn;
  });
}

DeviceRecord* FindZDMDeviceInZDMDeviceList(uint32_t instance) {
  return FindFirst(g_DeviceList,
                   [&](const DeviceRecord& port) { return port.instance == instance; });
}

DeviceRecord* AddDeviceToDeviceList(const DeviceRecord& port) {
  return FindDeviceInDeviceList(port) ? nullptr : &g_DeviceList.emplace_back(port);
}

void DeleteDevice(const DeviceRecord& port) {
  if (!port.opened) return;
  if (port.PortControlFlags & kPortEventsEnabled) {
    if (const zdm::Status status = ZDDisableAen(port.handle)) {
      CoreLogMessage(kLogError, "ZDDisableAen: Failed on device[%d]: (0x%x) (%s)", port.instance,
                     status, ZDGetErrorString(status));
    }
  }
  if (const zdm::Status status = ZDCloseDevice(port.handle)) {
    CoreLogMessage(kLogError, "ZDCloseDevice: Unable to close device[%d]: (0x%x) (%s)",
                   port.instance, status, ZDGetErrorString(status));
  }
}

void RemoveAllDevicesFromDeviceList() {
  // Not a walk: the list closes the ports it holds.
  for (const DeviceRecord& port : g_DeviceList) DeleteDevice(port);
  InitDeviceList();
}

// Emptied before its records are freed, since a termination signal walks it at any moment.
void InitDeviceList() { DeviceList().swap(g_DeviceList); }

DeviceList& GetMyDeviceList() { return g_MyDeviceList; }

DeviceRecord* FindDeviceInDeviceListByDeviceNumber(uint32_t instance) {
  return FindNamedPort([&](const DeviceRecord& port) { return port.instance == instance; });
}

DeviceRecord* FindDeviceInDeviceListByDeviceWWPN(const Wwn& wwpn) {
  return FindNamedPort(
      [&](const DeviceRecord& port) { return !NamesUnknown(port) && port.wwpn() == wwpn; });
}

DeviceRecord* FindDeviceInDRELDeviceList(const DeviceRecord& like) {
  return FindSame(g_MyDeviceList, like);
}

int DeleteZDMDeviceFromZDMDeviceList(const DeviceRecord& like) {
  const auto port =
      std::find_if(g_MyDeviceList.begin(), g_MyDeviceList.end(),
                   [&](const DeviceRecord& other) { return HaveSameNames(other, like); });
  if (port == g_MyDeviceList.end()) return -1;
  g_MyDeviceList.erase(port);
  return 0;
}

void RemoveAllDevicesFromMyDeviceList() { g_MyDeviceList.clear(); }

std::string GetSerialNo(const DeviceRecord& port) {
  Trace("GetSerialNo: Enter...");
  std::string serial;
  if (port.opened && port.chip_type() > kChip6322 &&
      retrieveSpecificVpdField(port, "SN", serial, kMaxSerialLength + 1) == 0) {
    serial = DeviceText(ByteView::OfText(serial));
  } else {
    serial = GetAdapterSerialNoFromAPIs(port);
  }
  Trace("GetSerialNo: HBA %d %s KTR=0x%x serialNo=%s", port.instance, port.model().c_str(),
        port.device_id(), serial.c_str());
  Trace("GetSerialNo: End.");
  return serial;
}

std::string GetAdapterSerialNo(const DeviceRecord& port) {
  const AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(port);
  return entry ? FieldText(entry->SerialNumber) : GetSerialNo(port);
}

std::string GetAdapterSerialNoFromAPIs(const DeviceRecord& port) {
  return Cut(DeviceText(port.DeviceNodeProperty.serial_number), kMaxSerialLength);
}

bool IsSameCard(const DeviceRecord& one, const DeviceRecord& other) {
  return SameWord(GetAdapterSerialNo(one), GetAdapterSerialNo(other));
}

int GetNumberOfPortsOnThisHBA(const DeviceRecord& port) { return CountPortsOfCard(port, false); }

std::optional<int> KnownNumberOfPortsOnThisHBA(const DeviceRecord& port) {
  const bool told = std::ranges::none_of(g_MyDeviceList, [](const DeviceRecord& other) {
    return other.identity_unread && !isVirtualPortHBA(other);
  });
  return told ? std::optional(GetNumberOfPortsOnThisHBA(port)) : std::nullopt;
}

bool QueryHBAType(const DeviceRecord& port) { return CountPortsOfCard(port, true) > 1; }

bool IsOtherPortOfCard(const DeviceRecord& other, const DeviceRecord& port) {
  return other.wwnn() != port.wwnn() && other.wwpn() != port.wwpn() &&
         other.instance != port.instance && GetAdapterSerialNo(other) == GetAdapterSerialNo(port);
}

DeviceRecord* FindAdapterPortMultiPortHBA(const DeviceRecord& port) {
  return FindFirst(g_DeviceList,
                   [&](const DeviceRecord& other) { return IsOtherPortOfCard(other, port); });
}

}  // namespace kavu
