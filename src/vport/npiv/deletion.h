// Deleting virtual ports. Their entries leave the adapter list; their device records stay until the
// next discovery.
#pragma once

#include <cstdint>

#include "kavu/adapter_entry.h"
#include "report/outcome.h"

namespace kavu {

struct DeviceRecord;

// Has the driver delete a port of the physical port with this instance. 0 or 281.
int DeleteVirtualPort(uint32_t instance, uint32_t vport_id);

// Deletes the port that the request names, or the marked ones, and reports. 0; 7; 8 when none is
// marked; 281; 283 when the named one is not this port's.
int DeleteVirtualPortHBA(const DeviceRecord& port);
// Marks them first.
int CmdLineDeleteVirtualPortHBA(const DeviceRecord& port);
// The same for a physical port's entry.
int DeletevPortInAdapterList(const AdapterEntry& physical);

// Deletes a virtual port of the physical port, its entry and its slot, and says what then holds:
// "Configuration changed, vPort ... has been deleted.", or why not, with 281.
Outcome DeleteListedVport(const DeviceRecord& port, const AdapterEntry& vport);

}  // namespace kavu
