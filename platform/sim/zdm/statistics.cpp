// The link counters and the firmware's own; sim/counters.h says how they move.
#include "zdm/statistics.h"

#include "sim/call.h"
#include "sim/counters.h"

namespace sim {
namespace {

// The members of zdm::Statistics in order; all but the last two are 32 bits wide.
const std::vector<std::string> kLinkCounters = {
    "port_errors",   "device_errors", "io_count",          "megabytes",           "resets",
    "interrupts",    "link_failures", "sync_losses",       "signal_losses",       "protocol_errors",
    "invalid_words", "invalid_crcs",  "congestion_alarms", "congestion_warnings",
};
// The list above has 14 names, so the two congestion counters are the wide ones. Names, order and
// this number must change together with zdm::Statistics, as the values are delivered by position.
constexpr size_t kNarrowCounters = 12;
constexpr size_t kPrivateCounters = 62;
constexpr uint32_t kResetFecCounters = 4;

// The last argument names the entry in the port's state that belongs to this set; each set needs
// its own, or a reset of one would disturb another.
CounterSet LinkCountersOf(const Port& port) {
  return {port.spec["statistics"], kLinkCounters, port.state, "statistics_cleared"};
}

// Always has a value; the optional is there because ServeCounterRead also takes sources that may
// find no counters, as in ZDGetPortStatisticsFC.
std::optional<CounterSet> PrivateCountersOf(const Call& call) {
  const Port& port = call.port();
  return CounterSet(port.spec["private_statistics"], NumberedKeys(kPrivateCounters), port.state,
                    "private_statistics_cleared");
}

zdm::Status ReadPrivate(const char* name, zdm::Handle handle, void* buffer, uint32_t size,
                        uint32_t option) {
  return ServeCounterRead(name, handle, {{"option", option}}, PrivateCountersOf,
                          [&](const CounterSet& set, const Counters& counters) {
                            // The counters were handed in already read, so the reply still shows
                            // the values from before the reset.
                            if (option == zdm::kResetPrivateStatistics) set.Reset();
                            // Clears these two counters alone; the other 60 run on.
                            if (option == kResetFecCounters) set.Reset({"58", "59"});
                            // Passing the full count as the number of narrow counters makes all of
                            // them 32 bits wide.
                            return Deliver(counters, counters.size(), buffer, size);
                          });
}

}  // namespace

extern "C" zdm::Status ZDGetStatistics(zdm::Handle handle, uint32_t, zdm::Statistics* statistics) {
  return ServeCounterRead(
      __func__, handle, {},
      [](const Call& call) { return std::optional(LinkCountersOf(call.port())); },
      [&](const CounterSet&, const Counters& counters) {
        return Deliver(counters, kNarrowCounters, statistics, sizeof *statistics);
      });
}

extern "C" zdm::Status ZDResetStatistics(zdm::Handle handle, uint32_t) {
  return Serve(__func__, handle, {}, [](const Call& call) {
    // Clears the port's own link counters. Those of its targets and the private ones have separate
    // entries and keep their values.
    LinkCountersOf(call.port()).Reset();
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDGetPortStatisticsFC(zdm::Handle handle, uint32_t,
                                             const zdm::PortAddress* address,
                                             zdm::Statistics* statistics) {
  return ServeCounterRead(
      __func__, handle, {{"wwpn", address->id}},
      [&](const Call& call) -> std::optional<CounterSet> {
        const Target* target = call.port().FindTarget(*address);
        // An unknown target has no counters, and the empty result tells ServeCounterRead so.
        if (!target) return std::nullopt;
        // The values come from the target's description, but the entry lies in the calling port's
        // state under the target's index, such as "target3_cleared", so two ports never share it.
        return CounterSet(target->spec["statistics"], kLinkCounters, call.port().state,
                          Format("target%u_cleared", target->index));
      },
      [&](const CounterSet&, const Counters& counters) {
        return Deliver(counters, kNarrowCounters, statistics, sizeof *statistics);
      });
}

extern "C" zdm::Status ZDGetPrivStats(zdm::Handle handle, uint32_t, void* buffer, uint32_t size) {
  // The same read as ZDGetPrivStatsEx with an option of 0.
  return ReadPrivate(__func__, handle, buffer, size, 0);
}

extern "C" zdm::Status ZDGetPrivStatsEx(zdm::Handle handle, uint32_t, void* buffer, uint32_t size,
                                        uint32_t option) {
  return ReadPrivate(__func__, handle, buffer, size, option);
}

}  // namespace sim
