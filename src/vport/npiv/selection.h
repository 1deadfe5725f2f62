// What listing, creating and deleting share: the ports they may work on, and how they refuse.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "frame/wwn.h"
#include "kavu/adapter_entry.h"

namespace kavu {

struct DeviceRecord;

// 0 when the port's chip has virtual ports; else it reports that, and gives 7.
int NeedsVportChip(const DeviceRecord& port);
// Says that the port has no virtual port of this name, and returns `result`.
int ReportNoSuchVport(const DeviceRecord& port, const Wwn& wwpn, int result);

// The entries of a physical port's virtual ports, by id.
std::vector<AdapterEntry*> VportEntriesOf(const DeviceRecord& port);
// The same, as the driver lists them now.
struct DriverVports {
  std::vector<AdapterEntry*> entries;
  std::vector<Wwn> unlisted;  // that the driver lists but discovery did not read
  bool incomplete = false;    // a read of the driver's list failed: one may be missing
};
DriverVports VportEntriesFromDriver(const DeviceRecord& port);
// Marks the virtual port that the request names, or all of the port's.
void MarkRequestedVports(const DeviceRecord& port);

// Writes a name into the slot of a physical port's entry; an all-zero name frees the slot.
void SetVportSlot(const DeviceRecord& port, uint32_t vport_id, const Wwn& wwpn);

}  // namespace kavu
