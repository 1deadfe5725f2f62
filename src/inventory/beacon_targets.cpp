/*
 * Keeps one process-wide list of chosen targets, each with the word requested for it. Both public
 * add functions start a partial entry and hand it to Add, which fills in the adapter's identity
 * and the request and appends it. Lookups go by target port name and take the first match. The
 * list is emptied through FreeBeaconTargetList, which is also tied to three hook events, so
 * pointers into the list must not be held across them.
 */
#include "inventory/beacon_targets.h"

#include "command/hooks.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/text.h"
#include "inventory/records.h"

namespace kavu {
namespace {

constexpr size_t kMaxRequestLength = 7;

std::vector<BeaconTargetEntry> g_BeaconTargetList;

const Hook drop_at_reset(HookEvent::kCommandReset, FreeBeaconTargetList);
const Hook drop_at_refusal(HookEvent::kParseError, FreeBeaconTargetList);
const Hook drop_with_ports(HookEvent::kDeviceListRelease, FreeBeaconTargetList);

// Sets the text and its number together so that they agree. The number comes from the cut text, so
// digits past the seventh character do not count.
void SetRequest(BeaconTargetEntry& entry, std::string_view request) {
  entry.request = Cut(request, kMaxRequestLength);
  entry.request_value = hexToDec(entry.request);
}

// Duplicates are not looked for. The number is narrowed to 16 bits, so 65537 would be stored as 1.
void Add(BeaconTargetEntry entry, const DeviceRecord* port, std::string_view request,
         uint32_t number) {
  entry.number = static_cast<uint16_t>(number);
  if (port != nullptr) {
    entry.adapter_wwpn = port->wwpn();
    entry.adapter_wwnn = port->wwnn();
    entry.adapter_port_id = port->port_id();
  }
  SetRequest(entry, request);
  Trace("AddTargetToBeaconTargetList: Added entry %d: HBA WWPN %s TargetWWPN %s %s 0x%x",
        entry.number, ColonHex(entry.adapter_wwpn).c_str(), ColonHex(entry.target_wwpn).c_str(),
        entry.request.c_str(), entry.request_value);
  // The entry is moved from here, so the trace has to come first.
  g_BeaconTargetList.push_back(std::move(entry));
}

bool BelongsTo(const BeaconTargetEntry& entry, const DeviceRecord& port) {
  return entry.adapter_wwnn == port.wwnn() && entry.adapter_wwpn == port.wwpn() &&
         entry.adapter_port_id == port.port_id();
}

}  // namespace

std::vector<BeaconTargetEntry>& GetBeaconTargetList() { return g_BeaconTargetList; }

size_t CountTargetInBeaconList() { return g_BeaconTargetList.size(); }

void AddTargetToBeaconTargetList(const DeviceRecord* port, const Wwn& target,
                                 std::string_view request, uint32_t number) {
  Add({.target_wwpn = target}, port, request, number);
}

void AddTargetToBeaconTargetList(const DeviceRecord* port, const PortId& target,
                                 std::string_view request, uint32_t number) {
  // The target's port name stays zero, so a search for its real name misses this entry until the
  // name is filled in.
  Add({.target_port_id = target, .by_port_id = true}, port, request, number);
}

BeaconTargetEntry* FindTargetInBeaconList(const Wwn& target) {
  return FindFirst(g_BeaconTargetList,
                   [&](const BeaconTargetEntry& entry) { return entry.target_wwpn == target; });
}

BeaconTargetEntry* FindDeviceInFlashDeviceBeaconList(const Wwn& target) {
  BeaconTargetEntry* const entry = FindTargetInBeaconList(target);
  if (entry != nullptr) {
    Trace("FindDeviceInFlashDeviceBeaconList: Found %s ptLVQ speed=0x%x", ColonHex(target).c_str(),
          entry->request_value);
  }
  return entry;
}

void UpdateEntryInBeaconTargetList(const DeviceRecord* port, const Wwn& target,
                                   std::string_view request) {
  Trace("UpdateEntryInBeaconTargetList: Searching node=%s", ColonHex(target).c_str());
  Trace("UpdateEntryInBeaconTargetList: request=%s", std::string(request).c_str());
  // With a port given, the search passes over entries of other adapters. If a target was added
  // under port A and then under port B, an update for B changes the second entry, and one with a
  // null port changes the first.
  BeaconTargetEntry* const match = FindFirst(g_BeaconTargetList, [&](const auto& entry) {
    return entry.target_wwpn == target && (port == nullptr || BelongsTo(entry, *port));
  });
  if (match == nullptr) return;
  SetRequest(*match, request);
  Trace("UpdateEntryInBeaconTargetList: Found %s %d (0x%x)", ColonHex(target).c_str(),
        match->request_value, match->request_value);
}

void DeleteBeaconEntryInBeaconTargetList(const Wwn& target) {
  if (const BeaconTargetEntry* entry = FindTargetInBeaconList(target)) {
    // The pointer's distance from the start of the array is the index: the third entry gives 2.
    g_BeaconTargetList.erase(g_BeaconTargetList.begin() + (entry - g_BeaconTargetList.data()));
  }
}

void FreeBeaconTargetList() {
  for (const BeaconTargetEntry& entry : g_BeaconTargetList) {
    Trace("FreeBeaconTargetList: Freeing entry %d...", entry.number);
  }
  g_BeaconTargetList.clear();
}

}  // namespace kavu
