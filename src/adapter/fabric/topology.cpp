#include "adapter/fabric/topology.h"

#include <algorithm>

#include "command/hooks.h"
#include "inventory/core_state.h"
#include "inventory/records.h"

namespace kavu {

std::array<std::optional<Topology>, kTopologySlots> g_topoArray;
std::vector<Wwn> g_topoUnread;
std::vector<UnscannedAdapter> g_topoUnopened;

namespace {

const Hook rescan(HookEvent::kFabricRescan, [] {
  OSSCleanupTopo();
  if (CoreGetFabricScanning() == 1) OSSUpdateCoreFabricDevices();
});

void UpdateBeacon(InterConnectElement& element, const Wwn& name, uint32_t state) {
  if (element.name == name) element.beacon_state = state;
  for (InterConnectPort& port : element.ports) {
    for (AttachedPortDevice& device : port.attached_devices) {
      if (device.port_name == name) device.beacon_state = state;
    }
  }
}

}  // namespace

int OSSCleanupTopo() {
  g_topoArray.fill(std::nullopt);
  g_topoUnread.clear();
  g_topoUnopened.clear();
  return 0;
}

bool FabricViewUnread(const DeviceRecord& port) {
  return std::ranges::find(g_topoUnread, port.wwpn()) != g_topoUnread.end();
}

int OSSUpdateBeaconTopo(const Wwn& name, uint32_t state) {
  for (std::optional<Topology>& slot : g_topoArray) {
    if (!slot) continue;
    for (InterConnectElement& element : *slot) UpdateBeacon(element, name, state);
  }
  return 0;
}

std::string GetSwitchIPFromMA(std::string_view address) {
  constexpr size_t kSeparatorSize = 2;  // "//"
  const size_t slash = address.find('/');
  if (slash == std::string_view::npos || slash + kSeparatorSize > address.size()) return "";
  return std::string(address.substr(slash + kSeparatorSize));
}

int FindXSWAPISwitchIPByWWN(const Wwn& name, std::string& address) {
  for (const std::optional<Topology>& slot : g_topoArray) {
    if (!slot) break;
    if (slot->empty() || slot->front().name != name) continue;
    const auto& addresses = slot->front().management_addresses;
    if (!addresses.empty()) address = GetSwitchIPFromMA(addresses.front());
    return 0;
  }
  return 1;
}

}  // namespace kavu
