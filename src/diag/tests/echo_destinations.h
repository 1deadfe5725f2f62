// Where the ELS echo test is to send. It goes to the first entry, and empties the list at its end.
#pragma once

#include <cstdint>
#include <vector>

#include "frame/wwn.h"

namespace kavu {

// The test reads the port name, or without one the port ID; the numbers are kept for the menus.
struct ElsEchoPingDestination {
  uint32_t payload_size = 0;
  uint32_t interval = 0;
  uint32_t count = 0;
  uint32_t on_error = 0;
  Wwn port_name{};  // both zero for the attached switch
  PortId port_id{};
};

std::vector<ElsEchoPingDestination>& GetDiagnosticsElsEchoPingList();

// Both append an entry and return 0.
int AddDiagnosticsElsEchoPingDestList(const Wwn& port_name, const PortId& port_id, uint8_t interval,
                                      uint32_t payload_size, uint32_t count);
int AddDiagnosticsElsEchoPingTestList(const ElsEchoPingDestination& entry);

// These work on the first entry with the port name, if there is one.
ElsEchoPingDestination* FindDestTargetInDiagnosticsList(const Wwn& port_name);
void UpdateEntryInDestinationTargetList(const ElsEchoPingDestination& entry);
void DeletEntryInDiagnosticsList(const Wwn& port_name);

void FreeDiagnosticsElsEchoPingList();

}  // namespace kavu
