// "congestion_statistics": {"0": 3, "step": {"0": 1}}, on a port or a target.
#include "zdm/congestion_statistics.h"

#include "sim/call.h"
#include "sim/counters.h"

namespace sim {
namespace {

// Targets keep their records in the state of their port, so the owner prefix holds them apart: the
// target with index 2 uses "target2_congestion_cleared", the port itself
// "port_congestion_cleared".
CounterSet CountersOf(const Value& spec, const Port& port, const std::string& owner) {
  return {spec["congestion_statistics"], NumberedKeys(zdm::kCongestionCounters), port.state,
          owner + "_congestion_cleared"};
}

CounterSet CountersOf(const Port& port) { return CountersOf(port.spec, port, "port"); }

CounterSet CountersOf(const Port& port, const Target& target) {
  return CountersOf(target.spec, port, Format("target%u", target.index));
}

// Serves both per-target calls, which differ in the reply type and in `narrow`. The first callback
// picks the counters, the second writes them into the reply.
template <typename Reply>
zdm::Status ReadTarget(const char* name, zdm::Handle handle, const zdm::PortAddress& address,
                       size_t narrow, Reply& reply) {
  return ServeCounterRead(
      name, handle, {{"wwpn", address.id}},
      [&](const Call& call) -> std::optional<CounterSet> {
        const Target* target = call.port().FindTarget(address);
        // An address that matches no target gives no counter set, which leaves the status for that
        // case to ServeCounterRead.
        if (!target) return std::nullopt;
        return CountersOf(call.port(), *target);
      },
      [&](const CounterSet&, const Counters& counters) {
        return Deliver(counters, narrow, &reply, sizeof reply);
      });
}

}  // namespace

// The port and its targets are reset together. ZDSendSCMMgmt comes here for either of its two
// reset bits.
void ResetCongestionCounters(const Port& port) {
  CountersOf(port).Reset();
  for (const Target* target : port.targets) CountersOf(port, *target).Reset();
}

extern "C" zdm::Status ZDGetSCMStatistics(zdm::Handle handle, uint32_t,
                                          zdm::CongestionStatistics* statistics) {
  // The port itself needs no lookup, so this callback has a counter set in every case.
  return ServeCounterRead(
      __func__, handle, {}, [](const Call& call) { return std::optional(CountersOf(call.port())); },
      [&](const CounterSet&, const Counters& counters) {
        return Deliver(counters, 0, statistics, sizeof *statistics);
      });
}

extern "C" zdm::Status ZDGetPortSCMStatisticsFC(zdm::Handle handle, uint32_t,
                                                const zdm::PortAddress* address,
                                                zdm::CongestionStatistics* statistics) {
  return ReadTarget(__func__, handle, *address, 0, *statistics);
}

extern "C" zdm::Status ZDGetPortSCMStatsFC(zdm::Handle handle, uint32_t,
                                           const zdm::PortAddress* address,
                                           zdm::CongestionStatisticsV1* statistics) {
  // This form passes the size of its own reply as `narrow`, where the newer one passes 0.
  return ReadTarget(__func__, handle, *address, statistics->size(), *statistics);
}

}  // namespace sim
