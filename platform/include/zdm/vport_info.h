// Listing the virtual (NPIV) ports of a physical port.
#pragma once

#include "zdm/types.h"

namespace zdm {

// The indexes that ZDVportGetinfo takes are below this.
inline constexpr uint32_t kMaxVirtualPorts = 126;

struct VirtualPortInfo {
  uint32_t free_count;  // of the physical port's virtual ports
  uint32_t used_count;
  uint32_t vport_id;
  uint32_t state;
  uint32_t vsan_id;  // 0 outside any virtual SAN
  Wwn node_name;
  Wwn port_name;
};
static_assert(sizeof(VirtualPortInfo) == 36 && offsetof(VirtualPortInfo, node_name) == 20);

}  // namespace zdm

// kFatal ends a walk; any other failure means that this index has no virtual port.
extern "C" zdm::Status ZDVportGetinfo(zdm::Handle handle, uint32_t index,
                                      zdm::VirtualPortInfo* info);
