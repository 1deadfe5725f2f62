#include "zdm/vport_info.h"

#include "sim/call.h"

namespace sim {

extern "C" zdm::Status ZDVportGetinfo(zdm::Handle handle, uint32_t index,
                                      zdm::VirtualPortInfo* info) {
  return ServeQuickly(__func__, handle, {{"index", index}}, [&](const Call& call) {
    // What another process made or took away shows at once, as the driver's list does.
    const std::vector<VirtualPort> all = VirtualPortsNow(call.port());
    if (index >= all.size()) return zdm::kInvalidVirtualPort;
    const uint32_t used = all.size();
    *info = {.free_count = zdm::kMaxVirtualPorts - used,
             .used_count = used,
             .vport_id = all[index].id,
             .state = call.port().online,
             .vsan_id = all[index].vsan_id,
             .node_name = all[index].node_name,
             .port_name = all[index].port_name};
    return zdm::kOk;
  });
}

}  // namespace sim
