#include "inventory/adapter_list.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>

#include "command/state.h"
#include "frame/numbers.h"
#include "frame/status.h"
#include "inventory/board_type.h"
#include "inventory/device_list.h"
#include "inventory/port_status.h"
#include "inventory/qos.h"
#include "inventory/versions.h"
#include "inventory/virtual_ports.h"

namespace kavu {
namespace {

static_assert(sizeof(AdapterEntry) == 1464 && offsetof(AdapterEntry, WWNN) == 42 &&
              offsetof(AdapterEntry, Model) == 64 && offsetof(AdapterEntry, PortId) == 304 &&
              offsetof(AdapterEntry, PortSpeed) == 324 &&
              offsetof(AdapterEntry, VPortSlots) == 328 &&
              offsetof(AdapterEntry, FlashAccess) == 1388 && offsetof(AdapterEntry, Next) == 1448);

constexpr uint16_t kOldChipClass = 1;
constexpr uint16_t kNewChipClass = 2;
constexpr int kNoOsInstance = 255;
constexpr int kBeaconNotRecorded = 242;

// The entries and slots of one discovery, and of the changes made before the next.
struct Generation {
  std::deque<AdapterEntry> entries;
  std::deque<std::array<Wwn, KAVU_VPORT_SLOTS>> slots;
};

// A host may hold on to an entry after it has left the list, so the entries of a discovery are
// kept through the next one; a host that runs for weeks must not keep them all.
constexpr size_t kKeptGenerations = 2;

// The list only links entries; they and their slots are kept here.
struct Entries {
  AdapterList list{};
  std::deque<Generation> generations = std::deque<Generation>(1);
};
Entries g_AdapterList;

// What an entry shows of a port that could not be opened or read: its instance alone.
constexpr char kUnknownText[] = "Unknown";

// The entry of such a port has no names, and no lookup finds it.
bool NamesAPort(const AdapterEntry& entry) {
  return WwpnOf(entry) != Wwn{} || WwnnOf(entry) != Wwn{};
}

template <typename Predicate>
AdapterEntry* FindEntry(Predicate matches) {
  AdapterEntry* entry = g_AdapterList.list.First;
  while (entry && !(NamesAPort(*entry) && matches(*entry))) entry = entry->Next;
  return entry;
}

AdapterEntry* FindByNames(const Wwn& wwnn, const Wwn& wwpn) {
  return FindEntry(
      [&](const AdapterEntry& entry) { return WwpnOf(entry) == wwpn && WwnnOf(entry) == wwnn; });
}

bool HaveSameSerial(const AdapterEntry& one, const AdapterEntry& other) {
  return FieldText(one.SerialNumber) == FieldText(other.SerialNumber);
}

// The listed entry that `like` is, or is a copy of.
AdapterEntry* FindOriginal(const AdapterEntry& like) {
  AdapterEntry* entry = FindAdapterInAdapterList(like);
  return entry && HaveSameSerial(*entry, like) ? entry : nullptr;
}

AdapterEntry* FindPhysicalEntry(const DeviceRecord& port) {
  return IsFibreChannelPort(port) ? FindAdapterInAdapterListByZDMDevice(port) : nullptr;
}

std::vector<AdapterEntry*> VirtualPortsOf(const DeviceRecord& port) {
  const AdapterEntry* entry = FindPhysicalEntry(port);
  return entry ? VirtualPortEntries(*entry) : std::vector<AdapterEntry*>{};
}

// Without a successor the entry becomes the last.
int LinkBefore(AdapterEntry* successor, AdapterEntry& entry) {
  if (FindAdapterInAdapterList(entry)) return -1;
  AdapterList& list = g_AdapterList.list;
  AdapterEntry*& link_back = successor ? successor->Previous : list.Last;
  entry.Next = successor;
  entry.Previous = std::exchange(link_back, &entry);
  (entry.Previous ? entry.Previous->Next : list.First) = &entry;
  ++list.Count;
  return 0;
}

void Unlink(AdapterEntry& entry) {
  AdapterList& list = g_AdapterList.list;
  (entry.Previous ? entry.Previous->Next : list.First) = entry.Next;
  (entry.Next ? entry.Next->Previous : list.Last) = entry.Previous;
  entry.Next = entry.Previous = nullptr;
  --list.Count;
}

void FillSlots(const DeviceRecord& port, AdapterEntry& entry, bool vmware) {
  for (const auto& [id, wwpn] : ListVirtualPorts(port, vmware)) {
    if (!entry.VPortSlots[id]) continue;
    std::copy(wwpn.begin(), wwpn.end(), entry.VPortSlots[id]);
    entry.VPortId = id;
  }
}

// The listed entry keeps its links and its own slot buffers.
void CopyEntry(const AdapterEntry& from, AdapterEntry& listed) {
  AdapterEntry copy = from;
  copy.Next = listed.Next;
  copy.Previous = listed.Previous;
  for (size_t slot = 0; slot < KAVU_VPORT_SLOTS; ++slot) {
    copy.VPortSlots[slot] = listed.VPortSlots[slot];
    if (from.VPortSlots[slot] && listed.VPortSlots[slot]) {
      std::memmove(listed.VPortSlots[slot], from.VPortSlots[slot], sizeof(Wwn));
    }
  }
  listed = copy;
}

void FillIdentity(const DeviceRecord& port, AdapterEntry& entry) {
  entry.Instance = port.instance;
  entry.Handle = port.handle;
  entry.Interface = port.interface_type();
  entry.PhysicalPort = GetPortIndex(port);
  entry.DeviceId = port.device_id();
  entry.SSVID = port.ssvid();
  entry.SSDID = port.ssdid();
  entry.ChipRevision = GetAdapterChipRevision(port);
  entry.ChipClass = port.chip_type() > kChip6322 ? kNewChipClass : kOldChipClass;
  entry.PciBus = static_cast<uint8_t>(port.pci_bus());
  entry.PciDevice = static_cast<uint8_t>(port.pci_device());
  entry.PciFunction = static_cast<uint8_t>(port.pci_function());
  ByteWriter(entry.WWNN).Put(0, port.wwnn());
  ByteWriter(entry.WWPN).Put(0, port.wwpn());
  ByteWriter(entry.PortId).Put(0, port.port_id());
  SetFieldText(entry.WwnnText, GetStringWWN(port.wwnn()));
  SetFieldText(entry.WwpnText, GetStringWWN(port.wwpn()));
  SetFieldText(entry.SerialNumber, GetSerialNo(port));
  SetFieldText(entry.Model, WithPlvSuffix(port, port.printable_model()));
}

void FillVirtualPort(const DeviceRecord& port, AdapterEntry& entry) {
  entry.PortSpeed = ConvertPortSpeedToDecimal(port.DevicePortProperty.speed);
  entry.VPortId = GetVirtualPortID(port);
  entry.QoSType = static_cast<uint16_t>(port.BeaconControl.qos_type);
  const bool has_qos = entry.VPortId < GetDeviceMaxVportsSupportQOS(port);
  entry.QoSVal = has_qos ? static_cast<uint16_t>(port.BeaconControl.qos_value) : 0;
}

}  // namespace

AdapterList& GetAdapterList() { return g_AdapterList.list; }
uint32_t GetCountOfEntryInAdapterList() { return g_AdapterList.list.Count; }

std::vector<AdapterEntry*> AdapterEntries() {
  std::vector<AdapterEntry*> entries;
  for (AdapterEntry* entry = g_AdapterList.list.First; entry; entry = entry->Next) {
    entries.push_back(entry);
  }
  return entries;
}

AdapterEntry& CreateNewAdapter() { return g_AdapterList.generations.back().entries.emplace_back(); }

void AllocateVPortSlots(AdapterEntry& entry) {
  auto& slots = g_AdapterList.generations.back().slots.emplace_back();
  for (size_t slot = 0; slot < slots.size(); ++slot) entry.VPortSlots[slot] = slots[slot].data();
}

void CreateAdapterEntryFromZDMDevice(DeviceRecord& port, AdapterEntry& entry) {
  FillIdentity(port, entry);
  entry.BeaconState = port.BeaconControl.state;
  entry.BoundFabric = kNoBoundFabric;
  if (isVirtualPortHBA(port)) FillVirtualPort(port, entry);
  if (isFCoECNA(port)) {
    // An address that was not read stays all zeros, which no port has: the entry has no room
    // for a mark, and a host already takes zeros for a port without an address.
    if (const auto address = GetDeviceMacAddress(port)) ByteWriter(entry.ENodeMac).Put(0, *address);
    command.bFoundFcoEDevice = true;
  }
  GetHBADevicePortStatus(port);
  SetFieldText(entry.Status, ListedStatusText(GetAdapterStatus(port)));
  if (port.chip_type() < kChip2422) return;
  AllocateVPortSlots(entry);
  if (!isVirtualPortHBA(port)) FillSlots(port, entry, IsVmwareDriverVersion(port.driver_version()));
}

void CreateUnreadAdapterEntry(const DeviceRecord& port, AdapterEntry& entry) {
  entry.Instance = port.instance;
  entry.Interface = port.interface_type();
  SetFieldText(entry.Model, kUnknownText);
  SetFieldText(entry.WwnnText, kUnknownText);
  SetFieldText(entry.WwpnText, kUnknownText);
  SetFieldText(entry.Status, kUnknownText);
}

bool IsUnreadAdapterEntry(const AdapterEntry& entry) {
  return !NamesAPort(entry) && FieldText(entry.Model) == kUnknownText;
}

const DeviceRecord* FindUnreadPortOfAdapterEntry(const AdapterEntry* entry) {
  if (entry == nullptr || !IsUnreadAdapterEntry(*entry)) return nullptr;
  const DeviceRecord* port = FindDeviceInDeviceListByDeviceNumber(entry->Instance);
  return port && (port->identity_unread || !port->opened) ? port : nullptr;
}

int AddAdapterToAdapterList(AdapterEntry& entry) {
  const auto comes_later = [&](const AdapterEntry& listed) {
    return FindLocationInAdapterEntryList(listed, entry) > 0;
  };
  return LinkBefore(FindEntry(comes_later), entry);
}

int AddNewAdapterToAdapterList(AdapterEntry& entry) { return LinkBefore(nullptr, entry); }

int DeleteAdapterNodeFromAdapterList(const AdapterEntry& like) {
  AdapterEntry* entry = FindAdapterInAdapterList(like);
  if (!entry) return -1;
  Unlink(*entry);
  return 0;
}

void RemoveAllAdaptersFromAdapterList() {
  while (AdapterEntry* first = g_AdapterList.list.First) Unlink(*first);
}

void BeginAdapterGeneration() {
  RemoveAllAdaptersFromAdapterList();
  auto& generations = g_AdapterList.generations;
  generations.emplace_back();
  while (generations.size() > kKeptGenerations) generations.pop_front();
}

void FreeAdapterEntries() { g_AdapterList = {}; }

int CompareAdapterEntryWWPN(const AdapterEntry& left, const AdapterEntry& right) {
  return std::memcmp(left.WWPN, right.WWPN, sizeof left.WWPN);
}

int FindLocationInAdapterEntryList(const AdapterEntry& left, const AdapterEntry& right) {
  // The functions of these converged adapters come in descending order.
  const bool descending = left.Interface != zdm::kInterfaceVirtual &&
                          right.Interface != zdm::kInterfaceVirtual &&
                          ((isR7NAdapter(left) && isR7NAdapter(right)) ||
                           (isKesraAdapter(left) && isKesraAdapter(right)));
  return descending ? CompareAdapterEntryWWPN(right, left) : CompareAdapterEntryWWPN(left, right);
}

bool isR7NAdapter(const AdapterEntry& entry) { return IsR7NDeviceId(entry.DeviceId); }
bool isKesraAdapter(const AdapterEntry& entry) { return IsKesraDeviceId(entry.DeviceId); }

AdapterEntry* FindAdapterInAdapterList(const AdapterEntry& like) {
  return FindByNames(WwnnOf(like), WwpnOf(like));
}

AdapterEntry* FindAdapterInAdapterListByZDMDevice(const DeviceRecord& port) {
  return FindByNames(port.wwnn(), port.wwpn());
}

AdapterEntry* FindAdapterInAdapterListByWWN(const Wwn& wwpn) {
  return FindEntry([&](const AdapterEntry& entry) { return WwpnOf(entry) == wwpn; });
}

AdapterEntry* FindVirtualPortInAdapterListByVPortID(uint16_t vport_id) {
  return FindEntry([&](const AdapterEntry& entry) {
    return entry.Interface == zdm::kInterfaceVirtual && entry.VPortId == vport_id;
  });
}

AdapterEntry* FindPhysicalAdapterEntryByVirtualPortInAdapterList(const AdapterEntry& vport) {
  return FindEntry([&](const AdapterEntry& entry) {
    return entry.Interface != zdm::kInterfaceVirtual && HaveSameSerial(entry, vport);
  });
}

DeviceRecord* FindPhysicalPortByVirtualPortInAdapterList(const AdapterEntry& vport) {
  const AdapterEntry* physical = FindPhysicalAdapterEntryByVirtualPortInAdapterList(vport);
  return physical ? FindZDMAPIAdapterByWWPN(WwpnOf(*physical)) : nullptr;
}

DeviceRecord* FindDeviceInDeviceListByAdapterEntry(const AdapterEntry* entry) {
  if (!entry) return nullptr;
  // A port that could not be read has no entry, whatever its names may seem to be.
  return FindFirst(GetMyDeviceList(), [&](const DeviceRecord& port) {
    return !port.identity_unread && port.wwpn() == WwpnOf(*entry) && port.wwnn() == WwnnOf(*entry);
  });
}

AdapterEntry* FindAndUpdateAdapterInAdapterListByZDMDevice(const DeviceRecord& port) {
  AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(port);
  if (!entry) return nullptr;
  entry->PhysicalPort = GetPortIndex(port);
  UpdateAdapterEntryList(port);
  return entry;
}

bool DetectSupportedAdapter() {
  return FindEntry([](const AdapterEntry& entry) { return entry.EnableStatus != 0; }) != nullptr;
}

bool isAdapterSupported(const DeviceRecord& port) {
  const bool identity_read =
      port.chip_property_read && port.node_property_read && port.driver_property_read;
  if (!identity_read && !isVirtualPortHBA(port)) return false;
  const AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(port);
  return entry && entry->EnableStatus != 0;
}

std::string GetAdapterDescription(const DeviceRecord& port) {
  const AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(port);
  return entry ? FieldText(entry->Description) : "";
}

int GetAdapterOSInstance(const DeviceRecord& port) {
  const AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(port);
  return entry ? static_cast<uint16_t>(entry->OsInstance) : kNoOsInstance;
}

uint32_t GetAdapterBeaconState(const DeviceRecord& port) {
  const AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(port);
  return entry ? entry->BeaconState : zdm::kBeaconOff;
}

int UpdateAdapterBeaconState(const DeviceRecord& port, uint32_t state) {
  AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(port);
  if (!entry) return kBeaconNotRecorded;
  entry->BeaconState = state;
  return 0;
}

int UpdateFlashAccessAdapterEntry(const DeviceRecord& port, uint32_t session) {
  AdapterEntry* entry = FindPhysicalEntry(port);
  if (!entry) return kAdapterNotFound;
  entry->FlashAccess = session;
  return 0;
}

AdapterEntry* UpdateAdapterEntryInAdapterList(const AdapterEntry& changed) {
  AdapterEntry* entry = FindOriginal(changed);
  if (!entry) return nullptr;
  entry->QoSSettingEnable = changed.QoSSettingEnable;
  entry->QoSSettingLock = changed.QoSSettingLock;
  entry->QoSType = changed.QoSType;
  entry->QoSBandwidthType = changed.QoSBandwidthType;
  entry->QoSVal = changed.QoSVal;
  entry->PhysicalPort = changed.PhysicalPort;
  entry->VPortId = changed.VPortId;
  return entry;
}

int UpdateAdapterEntryList(const DeviceRecord& port) {
  AdapterEntry* entry = FindAdapterInAdapterListByZDMDevice(port);
  if (!entry) return kAdapterNotFound;
  if (isVirtualPortHBA(port)) entry->VPortId = GetVirtualPortID(port);
  return 0;
}

AdapterEntry* UpdatePhysicalAdapterEntryByVirtualPortInAdapterList(const AdapterEntry& vport) {
  AdapterEntry* physical = FindEntry([&](const AdapterEntry& entry) {
    return entry.Interface == zdm::kInterfaceFibreChannel && entry.PortId[0] == vport.PortId[0] &&
           HaveSameSerial(entry, vport);
  });
  if (!physical) return nullptr;
  physical->QoSType = vport.QoSType;
  physical->QoSBandwidthType = vport.QoSBandwidthType;
  physical->QoSVal = vport.QoSType == kQoSByBandwidth ? 0 : kPriorityLow;
  return physical;
}

void UpdateAdapterEntryNodeInAdapterList(const AdapterEntry& changed, uint8_t value, bool set) {
  AdapterEntry* entry = FindOriginal(changed);
  if (!entry) return;
  CopyEntry(changed, *entry);
  entry->Selected = set ? value : entry->Selected == 0;
}

std::vector<Wwn> VirtualPortNames(const AdapterEntry& physical) {
  std::vector<Wwn> names;
  for (size_t id = 0; id < KAVU_VPORT_SLOTS; ++id) {
    const Wwn wwpn = VirtualPortNameAt(physical, id);
    if (IsWwpnValid(wwpn)) names.push_back(wwpn);
  }
  return names;
}

std::vector<AdapterEntry*> VirtualPortEntries(const AdapterEntry& physical) {
  std::vector<AdapterEntry*> entries;
  for (const Wwn& wwpn : VirtualPortNames(physical)) {
    if (AdapterEntry* entry = FindAdapterInAdapterListByWWN(wwpn)) entries.push_back(entry);
  }
  return entries;
}

int UpdatePhysicalAdapterEntryVportArray(const DeviceRecord& port, AdapterEntry& entry) {
  if (isVirtualPortHBA(port)) return kVirtualPortRefused;
  FillSlots(port, entry, false);
  return 0;
}

void UpdateAllAdapterEntryNodesInAdapterList(const DeviceRecord& port, uint8_t value) {
  for (AdapterEntry* vport : VirtualPortsOf(port)) vport->Selected = value;
}

bool CheckAdapterEntryConfigStatusInAdapterList(const DeviceRecord& port) {
  return AnyOf(VirtualPortsOf(port),
               [](const AdapterEntry* vport) { return vport->Selected == 1; });
}

bool CheckvPortConfigStatusInAdapterList(const DeviceRecord& port, uint8_t state) {
  return AnyOf(VirtualPortsOf(port),
               [&](const AdapterEntry* vport) { return vport->Selected != state; });
}

}  // namespace kavu
