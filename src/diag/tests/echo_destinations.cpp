#include "diag/tests/echo_destinations.h"

#include "command/hooks.h"
#include "inventory/record_list.h"

namespace kavu {
namespace {

std::vector<ElsEchoPingDestination> gDiagElsEchoPingList;

// The destination of a command line that never reached its test would come before the next one's.
const Hook forget_on_reset(HookEvent::kCommandReset, FreeDiagnosticsElsEchoPingList);

}  // namespace

std::vector<ElsEchoPingDestination>& GetDiagnosticsElsEchoPingList() {
  return gDiagElsEchoPingList;
}

int AddDiagnosticsElsEchoPingDestList(const Wwn& port_name, const PortId& port_id, uint8_t interval,
                                      uint32_t payload_size, uint32_t count) {
  return AddDiagnosticsElsEchoPingTestList({.payload_size = payload_size,
                                            .interval = interval,
                                            .count = count,
                                            .port_name = port_name,
                                            .port_id = port_id});
}

int AddDiagnosticsElsEchoPingTestList(const ElsEchoPingDestination& entry) {
  gDiagElsEchoPingList.push_back(entry);
  return 0;
}

ElsEchoPingDestination* FindDestTargetInDiagnosticsList(const Wwn& port_name) {
  return FindFirst(gDiagElsEchoPingList, [&](auto& entry) { return entry.port_name == port_name; });
}

void UpdateEntryInDestinationTargetList(const ElsEchoPingDestination& entry) {
  ElsEchoPingDestination* listed = FindDestTargetInDiagnosticsList(entry.port_name);
  if (!listed) return;
  const PortId port_id = listed->port_id;
  *listed = entry;
  listed->port_id = port_id;
}

void DeletEntryInDiagnosticsList(const Wwn& port_name) {
  if (const ElsEchoPingDestination* entry = FindDestTargetInDiagnosticsList(port_name)) {
    gDiagElsEchoPingList.erase(gDiagElsEchoPingList.begin() +
                               (entry - gDiagElsEchoPingList.data()));
  }
}

void FreeDiagnosticsElsEchoPingList() { gDiagElsEchoPingList.clear(); }

}  // namespace kavu
