// The virtual SANs of a physical port, which group its virtual ports.
#pragma once

#include "zdm/vport_info.h"

namespace zdm {

// The indexes that ZDVsanGetinfo takes are below this.
inline constexpr uint32_t kMaxVirtualSans = 126;

struct VirtualSanInfo {
  uint32_t free_count;  // of the port's virtual SANs
  uint32_t used_count;
  Reserved<4> reserved1;
  uint32_t vsan_id;
  uint32_t vport_count;
  Reserved<4> reserved2;
  std::array<uint32_t, kMaxVirtualPorts> vport_ids;
};
static_assert(sizeof(VirtualSanInfo) == 528 && offsetof(VirtualSanInfo, vport_ids) == 24);

}  // namespace zdm

extern "C" {

zdm::Status ZDVsanCreate(zdm::Handle handle, uint32_t* vsan_id);
zdm::Status ZDVsanDelete(zdm::Handle handle, uint32_t vsan_id);
zdm::Status ZDVsanBind(zdm::Handle handle, uint32_t vsan_id, uint32_t vport_id);
zdm::Status ZDVsanUnbind(zdm::Handle handle, uint32_t vsan_id, uint32_t vport_id);
// Any failure but kFatal means that this index has no virtual SAN.
zdm::Status ZDVsanGetinfo(zdm::Handle handle, uint32_t index, zdm::VirtualSanInfo* info);
}
