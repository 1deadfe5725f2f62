// The counters of a port, of its firmware and of the remote ports it sees.
#pragma once

#include "zdm/types.h"

namespace zdm {

struct Statistics {
  uint32_t port_errors;
  uint32_t device_errors;
  uint32_t io_count;
  uint32_t megabytes;
  uint32_t resets;
  uint32_t interrupts;
  uint32_t link_failures;
  uint32_t sync_losses;  // on an FCoE port: virtual link failures
  uint32_t signal_losses;
  uint32_t protocol_errors;  // on an FCoE port: frame check errors
  uint32_t invalid_words;
  uint32_t invalid_crcs;  // on an FCoE port: symbol errors
  uint64_t congestion_alarms;
  uint64_t congestion_warnings;
  Reserved<120> reserved;
};
static_assert(sizeof(Statistics) == 184 && offsetof(Statistics, link_failures) == 24);

// The firmware's private counters, of which the first 62 are filled.
using PrivateStatistics = std::array<uint32_t, 128>;

// The option of ZDGetPrivStatsEx that clears the counters after reading them.
inline constexpr uint32_t kResetPrivateStatistics = 1;

}  // namespace zdm

extern "C" {

zdm::Status ZDGetStatistics(zdm::Handle handle, uint32_t port, zdm::Statistics* statistics);
zdm::Status ZDResetStatistics(zdm::Handle handle, uint32_t port);
// The link error counters of a remote port.
zdm::Status ZDGetPortStatisticsFC(zdm::Handle handle, uint32_t port,
                                  const zdm::PortAddress* address, zdm::Statistics* statistics);

// `buffer` receives up to `size` bytes of the PrivateStatistics.
zdm::Status ZDGetPrivStats(zdm::Handle handle, uint32_t port, void* buffer, uint32_t size);
zdm::Status ZDGetPrivStatsEx(zdm::Handle handle, uint32_t port, void* buffer, uint32_t size,
                             uint32_t option);
}
