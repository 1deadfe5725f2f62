// What the driver's store holds about one port, and the messages that its users share.
#pragma once

#include <optional>
#include <vector>

#include "inventory/failover_data.h"
#include "persist/persist_status.h"
#include "report/outcome.h"

namespace kavu {

inline constexpr char kStoreUnreadableText[] =
    "Unable to read persistent data from persistent storage!";

// Whether a read went well. A store that is missing or has the numeric form counts as empty.
constexpr bool IsGoodRead(int status) {
  return status == zdm::kOk || status == kFoNumericStore || status == kFoStoreError;
}

// The bind type for a change of the store: 0, or 114 when it cannot be read. Only reports fall back
// on binding by port name.
int ReadBindType(const DeviceRecord& port, bool& by_port_name);

// The port's stored targets that have both names, in store order. Nothing when the read fails.
using StoredTargets = std::vector<FoPortSummaryEntry>;
std::optional<StoredTargets> ReadStoredTargets(const DeviceRecord& port);

// The LUN flags of a port's targets.
struct LunData {
  int status = kOk;       // 114 or 115 when they could not be had
  FoLunDataListPtr list;  // null then
};
LunData ReadLunData(const DeviceRecord& port, FoSource source = FoSource::kPersistent);

// Whether an entry of either list has these names.
template <typename Entry>
bool HasNames(const Entry& entry, const Wwn& wwnn, const Wwn& wwpn) {
  return entry.node_name == wwnn && entry.port_name == wwpn;
}
// The first entry with these names, or null.
const FoPortSummaryEntry* FindEntry(const StoredTargets& stored, const Wwn& wwnn, const Wwn& wwpn);
const FoLunDataEntry* FindEntry(const FoLunDataList& list, const Wwn& wwnn, const Wwn& wwpn);
// The port's target that an entry names, or null.
TargetRecord* TargetOf(const DeviceRecord& port, const FoLunDataEntry& entry);

// Makes the entry's flags, with the bits of `extra`, what the next save stores for the target.
void RequestLunStates(TargetRecord& target, const FoLunDataEntry& entry, uint8_t extra = 0);

// "Unable to read persistent data from persistent storage!", 114.
int ReportStoreUnreadable();
// The same for one port's data, which it names: a command over all ports says whose failed.
int ReportStoreUnreadable(const DeviceRecord& port, int result = kPersistentReadFailed);
// "... No persistent binding data found!", 116.
int ReportNoBindings(const DeviceRecord& port);
// "Configuration aborted. Target ... is not persistently bound!"
int ReportNotBound(int result, const Wwn& name);
// "Device not found - ...!", 116, for a stored target that the port does not see.
int ReportTargetAbsent(const Wwn& port_name);

// What the failover checks give for the failover driver.
inline constexpr int kFailoverConfigured = 1;
// By the ports' driver versions: 0 or 1. Without any port it says so and gives 114.
int DetectFailOverConfigBySBMAllHBAs();
// By the port's stored control bytes: 0 or 1; else 8 or 114, reported.
int DetectFailOverConfigBySBMSpecificHBA(const DeviceRecord* port);
// The guard of whatever changes the store: 0, or else 126 or 114, reported.
int NeedsPlainStore();

// Whether the port runs under the failover driver.
bool HasFailoverDriver(const DeviceRecord& port);

}  // namespace kavu
