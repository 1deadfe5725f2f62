// The targets that a user chose, each with a word: a beacon mode, or a link speed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;

struct BeaconTargetEntry {
  uint16_t number = 0;  // its place on the command line
  Wwn adapter_wwpn{};   // these three are zero when it was added without a port
  Wwn adapter_wwnn{};
  PortId adapter_port_id{};
  Wwn target_wwnn{};  // known once it has been matched to a discovered target
  Wwn target_wwpn{};
  PortId target_port_id{};
  uint32_t request_value = 0;  // `request` as a hexadecimal number, which is a speed's code
  std::string request;         // at most 7 characters
  bool by_port_id = false;
};

// In the order of adding. An entry keeps its address only until the list changes.
std::vector<BeaconTargetEntry>& GetBeaconTargetList();
size_t CountTargetInBeaconList();

// Appends a target, by its port name or by its port id. The port may be null.
void AddTargetToBeaconTargetList(const DeviceRecord* port, const Wwn& target,
                                 std::string_view request, uint32_t number);
void AddTargetToBeaconTargetList(const DeviceRecord* port, const PortId& target,
                                 std::string_view request, uint32_t number);

// The first entry with this target port name, or null. The second also traces its speed.
BeaconTargetEntry* FindTargetInBeaconList(const Wwn& target);
BeaconTargetEntry* FindDeviceInFlashDeviceBeaconList(const Wwn& target);

// Gives a new word to the target's first entry, which must be that of `port` unless it is null.
void UpdateEntryInBeaconTargetList(const DeviceRecord* port, const Wwn& target,
                                   std::string_view request);
// Removes the target's first entry.
void DeleteBeaconEntryInBeaconTargetList(const Wwn& target);
void FreeBeaconTargetList();

}  // namespace kavu
