// What the failover driver knows about a port's targets and LUNs, brought into their records.
// Each returns 0, or -1 when a query failed or named a target that the port lacks.
#pragma once

#include <vector>

#include "failover/failover_api.h"
#include "inventory/records.h"

namespace kavu {

// Adds the targets that are stored but not present.
int RetrieveTargetPersistForDevice(const DeviceRecord& port);
// The masking state of each LUN.
int RetrieveLunDataForTargets(const DeviceRecord& port);
// The multipath control byte of each target.
int RetrieveTargetDataForTargets(const DeviceRecord& port);
// Marks the LUNs whose current path starts at this port.
int RetrievePathInfoForTargets(const DeviceRecord& port);

// The path table of one target; returns the failover API's status.
int ReadTargetPaths(const DeviceRecord& port, const TargetRecord& target, FoPathInfo& paths);
// The LUN's current path; null when it has none.
const FoPathEntry* PathOf(const FoPathInfo& paths, const LunRecord& lun);
// Whether the table gives the LUN this port's path to this target, or no path at all.
bool IsCurrentPath(const FoPathInfo& paths, const TargetRecord& target, const LunRecord& lun);

// The port as the failover API wants it named.
FoAdapterIdentity FailoverIdentity(const DeviceRecord& port);

// The entries of a list that name a target. A live list has gaps, so its count is no guide.
template <typename List>
auto UsedEntries(List& list) {
  std::vector<decltype(list.entries.data())> used;
  for (auto& entry : list.entries) {
    if (entry.port_name != Wwn{}) used.push_back(&entry);
  }
  return used;
}

}  // namespace kavu
