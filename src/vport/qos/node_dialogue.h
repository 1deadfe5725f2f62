// One virtual port of a bandwidth list on the console.
#pragma once

#include <string>

#include "vport/qos/bandwidth_lists.h"

namespace kavu {

// Its type, value and states in brackets; for a share also a bar of one block for two percent.
std::string GetVirtualPortStr(const QoSvPortEntry& node);
const char* PrintQoSType(const QoSvPortEntry& node);
const char* PrintBwType(const QoSvPortEntry& node);
const char* PrintPriorityLevel(const QoSvPortEntry& node);
const char* PrintLock(const QoSvPortEntry& node);
const char* PrintEnable(const QoSvPortEntry& node);

// A port name as a line of its own.
void PrintWwpn(const Wwn& wwpn);

// Asks for the port's share or, while that cannot be changed, offers to change its states.
// 0 also when the user goes back; -1 for an answer that is none; else what the change gave.
int SelectAndSetBandwidth(size_t list_index, size_t node_index);

}  // namespace kavu
