// Two lists of switches beside the display list. No command uses them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "adapter/fabric/topology.h"

namespace kavu {

// The switch list has switches, hubs and bridges, each name once.
void AddSwitchElementToInterConnectSwitchList(const InterConnectElement& element);
size_t GetNumberOfConnectSwitch();
void FreeInterConnectElementSwitchList();
// Adds nothing.
inline void BuildSwitchOnlyTopology() {}

// The local list has pairs of names, of which the second is a switch's.
struct InterConnectLocalEntry {
  Wwn first_name;
  Wwn second_name;
  uint8_t flag;
  std::string serial_number{};  // these two are only traced
  uint8_t domain = 0;
};
void InsertInterConnectElementToLocalList(const Wwn& first_name, const Wwn& second_name,
                                          uint8_t flag);
// The position that the first such entry had, or -1.
int DeleteEntryFromInterConnectElementLocalList(const Wwn& first_name, const Wwn& second_name);
// The first entry with this second name, or null.
const InterConnectLocalEntry* FindEntryFromInterConnectElementLocalList(const Wwn& name);
void FreeInterConnectElementLocalList();

// Prints the switches of an adapter's view that are not in the local list.
void GetConnectedSwitch(const Topology& view);

}  // namespace kavu
