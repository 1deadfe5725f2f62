// Viewing, creating and deleting a port's virtual ports, and binding them to virtual fabrics.
#pragma once

#include "vport/vsan/user_fabrics.h"

namespace kavu {

struct DeviceRecord;

// Set from a creation or deletion until the user agrees to a refresh.
extern bool g_bVirtualPortConfigChanged;

// Agreeing to the refresh gives the main menu, and leaves the refresh itself to the host.
int VirtualPortsMenu(DeviceRecord* port);

// Its items.
int ListVirtualPortsSelectionMenu(DeviceRecord& port);
int CreateVirtualPortsSelectionMenu(DeviceRecord& port);
int DeleteVirtualPortsSelectionMenu(DeviceRecord& port);
// 0, at once, for a chip that has no virtual fabrics.
int vSANsConfigMenu(DeviceRecord& port, FabricCommand request);

}  // namespace kavu
