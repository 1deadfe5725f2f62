#include "inventory/discovery.h"

#include <functional>
#include <map>
#include <vector>

#include "command/hooks.h"
#include "frame/clock.h"
#include "frame/log.h"
#include "frame/os.h"
#include "frame/text.h"
#include "inventory/capabilities.h"
#include "inventory/core_state.h"
#include "inventory/device_list.h"
#include "inventory/failover_data.h"
#include "inventory/lifecycle.h"
#include "inventory/nvram_copies.h"
#include "inventory/probe/lun_probe.h"
#include "inventory/probe/port_database.h"
#include "inventory/probe/scsi_commands.h"
#include "inventory/probe/target_probe.h"
#include "inventory/remote_ports.h"
#include "inventory/targets.h"
#include "zdm/events.h"
#include "zdm/port_database.h"

namespace kavu {
namespace {

constexpr uint32_t kLastInstance = 4095;
// Shared by all instances until one opens, so that unsupported adapters cost this only once.
constexpr int kOpenRetries = 6;
constexpr unsigned kSecondsBetweenOpens = 5;

bool g_TargesLUNsDiscovery = true;

// A failed read costs only its part of the record.
bool Succeeded(const char* call, zdm::Status status) {
  if (status == zdm::kOk) return true;
  CoreLogMessage(kLogInfo, "%s failed (0x%x) (%s)", call, status, ZDGetErrorString(status));
  return false;
}

void ReadFailoverLevel(DeviceRecord& port) {
  struct Level {
    uint32_t capability;
    uint32_t flag;
    const char* text;
  };
  static constexpr Level kLevels[] = {
      {kFoCapabilityNone, 0, "**No**"},
      {kFoCapabilityTargetLevel, kPortTargetFailover, "Target-Level"},
      {kFoCapabilityLunLevel, kPortLunFailover, "Lun-Level"}};
  uint32_t capability = 0;
  const Level* level = nullptr;
  if (Succeeded("IZDFoGetFoCapability", IZDFoGetFoCapability(port.handle, capability))) {
    level = FindFirst(kLevels, [&](const Level& row) { return row.capability == capability; });
  }
  if (level) port.PortControlFlags |= level->flag;
  CoreLogMessage(kLogInfo, "HBA has %s failover capabilities...",
                 level ? level->text : "**Unknown**");
}

// The chip, the driver and the port's names decide what every command does and where its settings
// are kept, so a failed read of them is tried once more; after a second failure the record stays
// zero.
template <typename Record>
bool ReadIdentity(const char* call, const std::function<zdm::Status(Record*)>& read,
                  Record& record) {
  if (Succeeded(call, read(&record)) || Succeeded(call, read(&record))) return true;
  record = {};
  return false;
}

void ReadProperties(DeviceRecord& port) {
  const zdm::Handle handle = port.handle;
  port.chip_property_read = ReadIdentity<zdm::ChipProperty>(
      "ZDGetHbaDeviceChipProperty",
      [&](zdm::ChipProperty* record) { return ZDGetHbaDeviceChipProperty(handle, record); },
      port.DeviceChipProperty);
  // What the driver supports decides what reports show and commands do: without it the port
  // would pass for one under an old driver.
  port.driver_property_read = ReadIdentity<zdm::DriverProperty>(
      "ZDGetHbaDeviceDriverProperty",
      [&](zdm::DriverProperty* record) { return ZDGetHbaDeviceDriverProperty(handle, record); },
      port.DeviceDriverProperty);
  const bool node_read = ReadIdentity<zdm::NodeProperty>(
      "ZDGetHbaDeviceNodeProperty",
      [&](zdm::NodeProperty* record) { return ZDGetHbaDeviceNodeProperty(handle, record); },
      port.DeviceNodeProperty);
  const bool port_read = ReadIdentity<zdm::PortProperty>(
      "ZDGetHbaDevicePortProperty",
      [&](zdm::PortProperty* record) { return ZDGetHbaDevicePortProperty(handle, 0, record); },
      port.DevicePortProperty);
  port.node_property_read = node_read;
  port.identity_unread =
      !port.chip_property_read || !port.driver_property_read || !node_read || !port_read;
  // Without its node property the port's kind is unknown; it is listed as a physical port, so
  // that commands over all ports meet it and name it.
  if (!node_read) port.DeviceNodeProperty.interface_type = zdm::kInterfaceFibreChannel;
  CoreTrace("CreateNewZDMDevice WWPN: %s PortID: %s", ColonHex(port.wwpn()).c_str(),
            ColonHex(port.port_id()).c_str());

  // Only the 23xx models are sure to have a beacon.
  const zdm::Status beacon = ZDGetBeaconControl(handle, &port.BeaconControl);
  if (Contains(port.printable_model(), "23")) Succeeded("ZDGetBeaconControl", beacon);
  Succeeded("ZDGetStatistics", ZDGetStatistics(handle, 0, &port.DeviceStatistics));
  zdm::NvmeHostInfo host{};
  port.NvmeHostInfo.reset();
  const zdm::Status nvme_host = ZDGetNVMeHostInfo(handle, 0, &host);
  if (Succeeded("ZDGetNVMeHostInfo", nvme_host)) port.NvmeHostInfo = host;
  port.nvme_host_unread = nvme_host != zdm::kOk && nvme_host != zdm::kNotSupported;
  // Through the one read of the copies, at the port's own size. A copy that fails stays marked
  // unread, and whatever needs it reads it again.
  port.nvram_read.saved =
      Succeeded("ZDGetNVRam", ReadNvram(port, port.SavedNvram, zdm::kNvramSaved));
  port.nvram_read.current =
      Succeeded("ZDGetNVRam", ReadNvram(port, port.CurrentNvram, zdm::kNvramCurrent));
  if (!port.nvram_read.saved) port.SavedNvram = {};
  if (!port.nvram_read.current) port.CurrentNvram = {};
}

void DiscoverTargets(const DeviceRecord& port) {
  RetrieveTargetSummaryForDevice(port);
  RetrievePortSummaryForDevice(port);
  if (!BindsByPortName(port)) RetrieveTargetPersistForDevice(port);
  RetrieveLunDataForTargets(port);
  RetrieveTargetDataForTargets(port);
  if (port.PortControlFlags & kPortLunFailover) RetrievePathInfoForTargets(port);
}

// A port that could not be opened is listed by its instance alone, unread, so that commands over
// all ports meet it and name it.
void AddUnopenedPort(uint32_t instance) {
  DeviceRecord unopened;
  unopened.instance = instance;
  unopened.opened = false;
  unopened.identity_unread = true;
  unopened.DeviceNodeProperty.interface_type = zdm::kInterfaceFibreChannel;
  AddDeviceToDeviceList(unopened);
}

// The instances that could not be opened count as ports once the device library shows that the
// list goes on past them: a later instance answers, or it says that there is no further one. A
// library that refuses every instance up to the last one says neither, and names no port.
class UnopenedPorts {
 public:
  void Add(uint32_t instance) { pending_.push_back(instance); }
  void Keep() {
    for (const uint32_t instance : pending_) AddUnopenedPort(instance);
    pending_.clear();
  }
  ~UnopenedPorts() {
    if (pending_.empty()) return;
    CoreLogMessage(kLogError, "ZDOpenDevice failed for every instance from %u on",
                   pending_.front());
  }

 private:
  std::vector<uint32_t> pending_;
};

void OpenPorts() {
  int retries = 0;
  UnopenedPorts unopened;
  for (uint32_t instance = 0; instance <= kLastInstance; ++instance) {
    zdm::Handle handle = 0;
    zdm::Status status = ZDOpenDevice(instance, &handle);
    for (; status == zdm::kHbaNotReady && retries < kOpenRetries; ++retries) {
      CoreTrace("ZDOpenDevice(%d, xx) failed (0x%x) (%s), Retrying after a sleep...", instance,
                status, ZDGetErrorString(status));
      OSSSleep(kSecondsBetweenOpens);
      status = ZDOpenDevice(instance, &handle);
    }
    if (status == zdm::kDeviceNotFound) return unopened.Keep();
    if (status == zdm::kOk) {
      unopened.Keep();
      retries = 0;
      CoreTrace("Found Corvane HBA - instance (%d)", instance);
      CreateNewZDMDevice(handle, instance);
    } else if (status == zdm::kHbaNotReady) {
      unopened.Keep();
      CoreLogMessage(kLogInfo,
                     "Found *UNSUPPORTED* Corvane HBA - instance (%d) -- Please check the README "
                     "file for supported adapters and driver versions.",
                     instance);
    } else {
      CoreLogMessage(kLogError, "ZDOpenDevice(%d, xx) failed (0x%x) (%s) skipping", instance,
                     status, ZDGetErrorString(status));
      if (status != zdm::kNoPortAtInstance) unopened.Add(instance);
    }
  }
}

// The target as an entry of the port database; nothing, and a warning, when the port lacks it.
std::optional<zdm::PortDatabaseEntry> DatabaseEntryOf(const DeviceRecord& port,
                                                      const TargetIdentity& identity,
                                                      const char* role) {
  const TargetRecord* target = FindTargetByWWNNAndWWPNOrPortIdInTargetList(
      port, identity.wwnn, identity.wwpn, identity.port_id);
  if (!target) {
    CoreLogMessage(kLogWarning, "CoreTargetDeviceReplacement: Unable to find %s device", role);
    return std::nullopt;
  }
  zdm::PortDatabaseEntry entry{};
  entry.node_name = target->wwnn();
  entry.port_name = target->wwpn();
  entry.port_id = target->port_id();
  entry.multipath_control = target->TargetMultipathControl;
  entry.bus = target->DiscTargetProperty.bus;
  entry.target_id = target->target_id();
  entry.device_flags = target->TargetFlags;
  entry.loop_id = target->TargetLoopID;
  entry.database_word = target->PortDatabaseWord;
  return entry;
}

// A few commands in a row make the target's activity light blink.
zdm::Status Blink(const DeviceRecord& port, const TargetRecord& target) {
  constexpr int kBlinks = 3;
  for (int blink = 0; blink < kBlinks; ++blink) {
    InquiryData ignored;
    if (const auto reply = SendInquiry({port, target, target.CurrentLun}, ignored); !reply.ok()) {
      CoreLogMessage(kLogError, "CoreHandleTargetBeacon: Error retrieving SCSI inquiry data");
      return reply.status;
    }
  }
  return zdm::kOk;
}

}  // namespace

int CoreGetTargestLUNDiscoveryOption() { return g_TargesLUNsDiscovery; }

void CoreSetTargestLUNDiscoveryOption(int value) {
  if (const auto low_byte = static_cast<uint8_t>(value); low_byte <= 1) {
    g_TargesLUNsDiscovery = low_byte;
  }
}

int CoreInitializeDevices() {
  OpenPorts();
  // Not a walk: discovery reads what each port's targets are.
  for (const DeviceRecord& port : GetDeviceList()) {
    if (!port.opened) continue;  // it has no handle to ask through
    if (CoreIsDriverWithRemotePortInfoSupport(port)) {
      RetrieveRemotePortInfoForTargets(port);
    } else {
      RetrieveSecureInfoForTargets(port);
    }
  }
  if (g_TargesLUNsDiscovery) CoreUpdateLunOSDeviceName();
  return 0;
}

void CreateNewZDMDevice(uint32_t handle, uint32_t instance) {
  DeviceRecord found;
  found.handle = handle;
  found.instance = instance;
  ReadFailoverLevel(found);
  ReadProperties(found);
  if (g_TargesLUNsDiscovery) DiscoverTargets(found);

  DeviceRecord* port = AddDeviceToDeviceList(found);
  if (!port) {
    CoreLogMessage(kLogWarning, "Duplicate device found: Instance = (%d)", instance);
    DeleteDevice(found);
  } else if (Succeeded("ZDEnableAen", ZDEnableAen(handle))) {
    port->PortControlFlags |= kPortEventsEnabled;
  }
}

namespace {

// The command line's records hold copies of the handles that a rebuild has just closed, and a
// closed handle's number may come back for another port. A virtual port shares its card's.
void FollowReopenedPorts(const std::map<zdm::Handle, const DeviceRecord*>& reopened) {
  // Not a walk: the records follow the handles of the ports discovery reopened.
  for (DeviceRecord& port : GetMyDeviceList()) {
    const auto found = reopened.find(port.handle);
    if (found == reopened.end()) {
      port.handle = 0;
      port.PortControlFlags &= ~kPortEventsEnabled;
    } else {
      port.handle = found->second->handle;
      port.PortControlFlags = (port.PortControlFlags & ~kPortEventsEnabled) |
                              (found->second->PortControlFlags & kPortEventsEnabled);
    }
  }
}

}  // namespace

int CoreReinitializeDevices() {
  const DeviceListLock lock;
  const DeviceList before = GetDeviceList();
  RemoveAllDevicesFromDeviceList();
  CoreInitializeDevices();
  OSSUpdateCoreDevices();
  std::map<zdm::Handle, const DeviceRecord*> reopened;
  // Not a walk: the state of each port before the rebuild, which its new record keeps.
  for (const DeviceRecord& old_port : before) {
    if (DeviceRecord* port = FindDeviceInDeviceList(old_port)) {
      port->DeviceStatus = old_port.DeviceStatus & (kPortDown | kPortDownReported);
      reopened[old_port.handle] = port;
    } else {
      CoreTrace("DeviceStatePersist: Cannot find HBA - instance (%d) to maintain",
                old_port.instance);
    }
  }
  FollowReopenedPorts(reopened);
  if (!GetDeviceList().empty()) OSSGenerateHostNotificationAlarm();
  return 0;
}

int OSSUpdateCoreDevices() {
  // As at start-up: nothing is discovered on core settings that another user could have chosen.
  if (CoreGetSettingsRefusal()) return -1;
  RunHooks(HookEvent::kFabricRescan);
  return 0;
}

int DRELUpdateCoreDevices() {
  return DRELGetFabricScanningOption() == 1 ? OSSUpdateCoreDevices() : -1;
}

int CoreTargetDeviceReplacement(const DeviceRecord& port, const TargetIdentity& old_target,
                                const TargetIdentity& new_target) {
  const auto old_entry = DatabaseEntryOf(port, old_target, "old");
  if (!old_entry) return -1;
  const auto new_entry = DatabaseEntryOf(port, new_target, "new");
  if (!new_entry) return -1;
  if (const zdm::Status status = ZDSwapTargetDevice(port.handle, &*old_entry, &*new_entry)) {
    CoreLogMessage(kLogError,
                   "CoreTargetDeviceReplacement: Failed to perform device replacement (0x%x) (%s)",
                   status, ZDGetErrorString(status));
    return -1;
  }
  return CoreReinitializeDevices();
}

int CoreHandleTargetBeacon() {
  zdm::Status status = zdm::kOk;
  // Not a walk: discovery sets each target's beacon as its stored state says.
  for (const DeviceRecord& port : GetDeviceList()) {
    for (TargetRecord& target : port.targets()) {
      if (!LoadBeaconState(port, target)) {
        CoreLogMessage(kLogError, "CoreHandleTargetBeacon: Unable to read persist target beacon");
      }
      if (target.BeaconState == 1) status = Blink(port, target);
    }
  }
  return status;
}

}  // namespace kavu
