// Creating virtual ports. A new port has an adapter entry at once, and a device record of its own
// from the next discovery on.
#pragma once

#include <cstdint>

#include "adapter/region_restore.h"
#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;

// A virtual port of the physical port with this instance.
struct RemoteHBAVirtualPortInfo {
  uint32_t instance = 0;
  uint32_t vport_id = 0;
  Wwn wwnn{};
  Wwn wwpn{};
  uint32_t free_count = 0;  // of the physical port's virtual ports
  uint32_t used_count = 0;
};

// Has the driver create the port, and fills in its id and the counts. 0, the driver's status, 280
// for an unknown instance, or 283 when the driver does not list the port afterwards, which is then
// deleted again; kVportCreatedUnread when that fails too. After a failure `held` says whether the
// adapter holds the port, as a read of its list found.
int CreateVirtualPortAdapter(RemoteHBAVirtualPortInfo& vport, Held& held);
// Enters the new port in the adapter list, with its QoS enabled unless not `record_qos`. -1 for a
// duplicate, or the status of storing that QoS setting.
int AddNewvPortToAdapterList(const DeviceRecord& port, const RemoteHBAVirtualPortInfo& vport,
                             bool record_qos = true);

// Creates the one port of the request and reports on it. 0, 7, 280 or 293.
int CreateVirtualPortHBA(const DeviceRecord& port);
// Makes the request name a byte of the batch, as if the user had given it.
int RequestNameByte(int byte);
// The menu's batch of the proposed names, all or none as the command line's: a port that was not
// made ends it with its result, and those made before it are deleted again. A proposed name that
// is not valid is passed over once `say_invalid_name` said so. `tally` tells how many were made,
// and whether the last name was valid.
struct BatchTally {
  void (*say_invalid_name)();
  int made = 0;
  bool last_named = false;
};
int CreateProposedVports(const DeviceRecord& port, int count, BatchTally& tally);
// Creates as many of the requested ports as there is room for, all or none: a port that was not
// made ends the batch with its result, and those made before it are deleted again. -1 when there is
// room for none.
int CmdLineCreateVirtualPortsHBA(const DeviceRecord& port);

}  // namespace kavu
