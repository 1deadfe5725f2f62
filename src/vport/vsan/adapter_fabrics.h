// The virtual SANs that the driver keeps for a port. Each operation holds the process-wide lock.
// A result is 0, the driver's status, or -1 when no port has the instance.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "vport/npiv/creation.h"
#include "zdm/vsans.h"

namespace kavu {

// Stands for the virtual ports that are in no virtual SAN.
inline constexpr uint32_t kFictitiousVsanId = 999;

struct RemoteVirtualSANInfo {
  uint32_t instance = 0;
  uint32_t vsan_id = 0;
  uint32_t vport_count = 0;  // as the driver has it; 0 for the fictitious one
  uint32_t available_count = 0;
  uint32_t used_count = 0;
  std::vector<RemoteHBAVirtualPortInfo> vports;
};

// Fills in the id and the counts. Also -1 when the driver does not list the new one.
int CreateVirtualSAN(uint32_t instance, RemoteVirtualSANInfo& created);
// Unbinds its ports first.
int DeleteVirtualSAN(uint32_t instance, uint32_t vsan_id);
int BindHBAVportToVSAN(uint32_t instance, uint32_t vsan_id, uint32_t vport_id);
int UnbindHBAVportFromVSAN(uint32_t instance, uint32_t vsan_id, uint32_t vport_id);

// Every virtual SAN with its ports, and last the fictitious one. Empty for an unknown instance.
std::vector<RemoteVirtualSANInfo> GetVirtualSANInfo(uint32_t instance);
// Takes no lock.
std::optional<zdm::VirtualSanInfo> FindVSANByVSANID(uint32_t instance, uint32_t vsan_id);

}  // namespace kavu
