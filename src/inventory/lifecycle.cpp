#include "inventory/lifecycle.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "command/hooks.h"
#include "command/state.h"
#include "frame/console.h"
#include "frame/host_type.h"
#include "frame/log.h"
#include "frame/os.h"
#include "frame/settings.h"
#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/core_state.h"
#include "inventory/device_list.h"
#include "inventory/discovery.h"
#include "inventory/qos.h"
#include "inventory/supported_adapters.h"
#include "inventory/targets.h"
#include "inventory/user_vsans.h"
#include "inventory/virtual_ports.h"

namespace kavu {

bool g_ResourcesDeallocated = false;

namespace {

// Held by the poller's thread for as long as it polls.
std::recursive_mutex lists_mutex;

// Which ports the settings leave out.
struct PortSelection {
  bool without_1gb = IsSettingOn("node.hba.mxa22xx.support.disable");
  bool with_target_mode = IsSettingOn("node.hba.subsystem.targetmode.enable");

  bool Skips(const DeviceRecord& port) const {
    // A port that could not be read stays, so that commands over all ports name it.
    if (!port.identity_unread && port.wwnn() == Wwn{} && port.wwpn() == Wwn{}) {
      CoreTrace("SortAdapterList: Skipping HBA=%d WWNN=%s WWPN=%s", port.instance,
                ColonHex(port.wwnn()).c_str(), ColonHex(port.wwpn()).c_str());
      return true;
    }
    if (port.chip_type() <= kChip2200) return without_1gb;
    return CoreIsZolt(port) && isTargetModeWQ(port) && !with_target_mode;
  }
};

// These arrays misreport what they and their LUNs are.
void CorrectArrayTypes(const DeviceRecord& port) {
  for (TargetRecord& target : port.targets()) {
    if (!target.product().starts_with("JSA2")) continue;
    target.TargetType = kScsiArrayController;
    for (LunRecord& lun : target.luns) lun.Inquiry.peripheral = kScsiDisk;
  }
}

// The physical ports by port name. The first port of each Ostinel card is followed by a twin that
// stands for the card's FCoE engine.
DeviceList SortAdapterList(const DeviceList& core) {
  const PortSelection selection;
  DeviceList ports;
  int ostinel_ports = 0;
  // Not a walk: the command line's list is built from discovery's.
  for (const DeviceRecord& port : core) {
    if (selection.Skips(port)) continue;
    CorrectArrayTypes(port);
    if (isFCoECNA(port)) command.bFoundFcoEDevice = true;
    if (IsFibreChannelPort(port)) {
      SetMaxSupportedVPortsByDriver();
      ports.push_back(port);
    }
    if (isOstinelHBA(port) && ostinel_ports++ % 2 == 0) {
      command.bHasTolvaDevice = true;
      ports.emplace_back(port).DeviceNodeProperty.interface_type = zdm::kInterfaceFcoe;
    }
  }
  ports.sort([](const auto& left, const auto& right) { return left.wwpn() < right.wwpn(); });
  return ports;
}

bool DetectQoSTypeInconsistenciesPerHBA(const DeviceList& vports) {
  return AnyOf(vports, [&](const DeviceRecord& vport) {
    return vport.BeaconControl.qos_type != vports.front().BeaconControl.qos_type;
  });
}

// The virtual ports of one port share one kind of QoS, and each value fits its kind.
void NormalizeQoS(DeviceList& vports) {
  const bool mixed = DetectQoSTypeInconsistenciesPerHBA(vports);
  // Not a walk: the QoS of a port's virtual ports, as the list is built.
  for (DeviceRecord& vport : vports) {
    if (!HasQoSChip(vport)) continue;
    zdm::BeaconControl& qos = vport.BeaconControl;
    if (mixed) qos.qos_type = kQoSByBandwidth;
    const uint32_t most = qos.qos_type == kQoSByPriority ? kPriorityHigh : kMaxBandwidthPercentage;
    qos.qos_value = std::min(qos.qos_value, most);
  }
}

DeviceList CopyVirtualPorts(const DeviceRecord& physical, bool vmware) {
  DeviceList vports;
  if (!physical.opened || isFCOeHBA(physical) || physical.chip_type() < kChip2422) return vports;
  for (const VirtualPortName& name : ListVirtualPorts(physical, vmware)) {
    const DeviceRecord* vport = FindZDMAPIAdapterByWWPN(name.wwpn);
    if (vport && isVirtualPortHBA(*vport)) vports.push_back(*vport);
  }
  if (!vmware) NormalizeQoS(vports);
  return vports;
}

// Puts each port's virtual ports behind it. A virtual port that no port lists, as when its port
// could not be opened, is not known to be the adapter's where it stands: it is kept unread, so
// that commands name it with its port.
DeviceList AddVirtualPortsToAdapterList(const DeviceList& physical_ports) {
  const bool vmware = DetectLinuxVmWareDriver();
  DeviceList ports;
  // Not a walk: the list is built with each port's virtual ports behind it.
  for (const DeviceRecord& physical : physical_ports) {
    ports.push_back(physical);
    ports.splice(ports.end(), CopyVirtualPorts(physical, vmware));
  }
  // Not a walk: the virtual ports that no port lists join the list, unread.
  for (const DeviceRecord& vport : GetDeviceList()) {
    const auto placed = [&](const DeviceRecord& port) { return port.instance == vport.instance; };
    if (!vport.opened || !isVirtualPortHBA(vport) || AnyOf(ports, placed)) continue;
    ports.emplace_back(vport).identity_unread = true;
  }
  return ports;
}

// Brings the ports of each card together, and keeps their order within it.
DeviceList BuildDRELDeviceList(const DeviceList& ports) {
  std::map<std::string, DeviceList> cards;
  // Not a walk: the list is sorted by card.
  for (const DeviceRecord& port : ports) cards[GetSerialNo(port)].push_back(port);
  DeviceList ordered;
  for (auto& [serial, card] : cards) ordered.splice(ordered.end(), card);
  return ordered;
}

// An FCoE twin has its port's names, and so gets no entry of its own. A port that could not be
// opened or read gets one by its instance alone: its names and model are not its own.
void BuildAdapterEntryList(DeviceList& ports) {
  const SubSystemList supported = LoadSupportedAdapters();
  // Not a walk: the list is built, with an adapter entry and a model for each port.
  for (DeviceRecord& port : ports) {
    AdapterEntry& entry = CreateNewAdapter();
    if (port.identity_unread) {
      CreateUnreadAdapterEntry(port, entry);
      AddNewAdapterToAdapterList(entry);
      continue;
    }
    CreateAdapterEntryFromZDMDevice(port, entry);
    if (const auto* row = FindSubSystemInSubSystemList(supported, port.ssdid(), port.ssvid())) {
      entry.EnableStatus = row->is_supported();
      SetFieldText(entry.Description, row->description);
    }
    AddNewAdapterToAdapterList(entry);
  }
}

// On this blade only the second PCI function knows the versions in the shared flash.
void UpdateHBAVersionForOEM(DeviceRecord& port) {
  if (!isOrvyTirvalaneHBA(port) || port.pci_function() != 0) return;
  const DeviceRecord* second = FindFirst(GetMyDeviceList(), [&](const DeviceRecord& other) {
    return other.pci_bus() == port.pci_bus() && other.pci_device() == port.pci_device() &&
           other.pci_function() == 1;
  });
  if (!second) return;
  port.DeviceNodeProperty.bios_version = second->DeviceNodeProperty.bios_version;
  port.DeviceNodeProperty.flash_firmware = second->DeviceNodeProperty.flash_firmware;
}

}  // namespace

void BuildDRELDevices() {
  const DeviceListLock lock;
  BeginAdapterGeneration();
  DeviceList& ports = GetMyDeviceList();
  ports = BuildDRELDeviceList(AddVirtualPortsToAdapterList(SortAdapterList(GetDeviceList())));
  BuildAdapterEntryList(ports);
  // Not a walk: the list is built, with an adapter entry and a model for each port.
  for (DeviceRecord& port : ports) {
    if (!isVirtualPortHBA(port)) updateModelStrForSingleBIOSHBA(port);
    if (isSingleBIOSChipOEM(port) == kSingleBiosOem) UpdateHBAVersionForOEM(port);
    AddjustVirtualPortsQoS(port);
  }
  if (IsSettingOn("node.hba.virtual.vf.enable")) CreateUservSANs();
}

void FreeMyDeviceList() {
  RunHooks(HookEvent::kDeviceListRelease);
  RemoveAllDevicesFromMyDeviceList();
  RemoveAllAdaptersFromAdapterList();
}

int DRELReinitializeDevices() {
  vumoDiagnosticsPrint("Refreshing...\n");
  if (!g_ResourcesDeallocated) {
    StopEventPoller();
    CoreUninitialize();
    FreeMyDeviceList();
    DRELUnInitializeLogFile();
    g_ResourcesDeallocated = true;
  }
  CorePreInitialize();
  CoreInitialize();
  // Nothing is discovered on core settings that another user could have chosen; their refusal has
  // been said.
  if (CoreGetSettingsRefusal()) return kCannotOpenFile;
  CoreInitializeDevices();
  OSSPostInitializeDevices();
  getHostSystemType();
  DRELGetFabricScanningOption();
  BuildDRELDevices();
  CoreInitializeTargets();
  g_ResourcesDeallocated = false;
  vumoPrint("Done.");
  return 0;
}

DeviceListLock::DeviceListLock() { lists_mutex.lock(); }
DeviceListLock::~DeviceListLock() { lists_mutex.unlock(); }

void StopEventPoller() {
  OSSStopCorePollingLoop();
  const std::lock_guard wait_for_poller(lists_mutex);
}

}  // namespace kavu
