// The fabric's ping (FPNG) and trace route (FTR), through either pass-through.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "adapter/fabric/ct_request.h"

namespace kavu {

inline constexpr uint32_t kMaxTraceRouteHops = 50;

// One switch on the way, with the ports by which a frame enters and leaves it.
struct TraceRouteHop {
  Wwn switch_name{};
  std::array<uint8_t, 4> domain{};
  Wwn ingress_port_name{};
  uint32_t ingress_port_number = 0;
  Wwn egress_port_name{};
  uint32_t egress_port_number = 0;
};
using TraceRoutePath = std::vector<TraceRouteHop>;

// Through the device API, sent once. 0 when the fabric accepts, else -1.
int CoreSendCTPassThruFCPing(const DeviceRecord& port, const Wwn& destination);
// `path` is empty after a failure, which a route without hops is too.
int CoreGetCTFabricTraceRoutePath(const DeviceRecord& port, const Wwn& destination,
                                  TraceRoutePath& path);
// Its request: whatever came back.
CtResponse CoreGetCTFTRList(const DeviceRecord& port, const Wwn& destination, uint32_t max_hops);

// Through the HBA API, sent up to six times while the fabric is busy. 0 or -1. `accept` may be
// null.
int CTDoFCPing(hba::Handle adapter, const Wwn& destination, CtResponse* accept = nullptr);
// Here a route of a single hop counts as none.
int CTGetTraceRoutePath(hba::Handle adapter, const Wwn& destination, TraceRoutePath& path);
// Their requests: the accept or the reject, or nothing when there is no usable response.
std::optional<CtResponse> SendFCP(hba::Handle adapter, const Wwn& destination, uint32_t token);
std::optional<CtResponse> GetFTRList(hba::Handle adapter, const Wwn& destination, uint32_t token,
                                     uint32_t max_hops);

}  // namespace kavu
