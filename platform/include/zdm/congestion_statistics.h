// The counters of congestion management, for a port and for the remote ports it sees.
#pragma once

#include "zdm/types.h"

namespace zdm {

// Positions in the replies. For a remote port, the congestion counts are those of its peer.
enum CongestionCounter : size_t {
  kCongestionAlarms,  // these two: the port only
  kCongestionWarnings,
  kCongestionsCleared,
  kThrottledDown,
  kThrottledUp,
  kReturnedBusy,
  kBottomedOut,
  kLinkFailures,
  kLinkUnknownEvents,
  kSyncLosses,
  kSignalLosses,
  kProtocolErrors,
  kInvalidWords,
  kInvalidCrcs,
  kLinkDeviceEvents,
  kDeliveryUnknown,
  kDeliveryTimeouts,
  kDeliveryUnroutable,
  kDeliveryDeviceEvents,
  kCongestionClears,
  kCongestionLostCredits,
  kCongestionCreditStalls,
  kCongestionOversubscriptions,
  kCongestionDeviceEvents,
  kPunClears,
  kPuns,
  kUncorrectableFec,
  kCongestionCounters,
};

using CongestionStatistics = std::array<uint64_t, kCongestionCounters>;
// A driver of the first generation fills only kLinkFailures to kCongestionDeviceEvents.
using CongestionStatisticsV1 = std::array<uint32_t, kCongestionCounters>;

}  // namespace zdm

extern "C" {

zdm::Status ZDGetSCMStatistics(zdm::Handle handle, uint32_t port,
                               zdm::CongestionStatistics* statistics);
zdm::Status ZDGetPortSCMStatisticsFC(zdm::Handle handle, uint32_t port,
                                     const zdm::PortAddress* address,
                                     zdm::CongestionStatistics* statistics);
zdm::Status ZDGetPortSCMStatsFC(zdm::Handle handle, uint32_t port, const zdm::PortAddress* address,
                                zdm::CongestionStatisticsV1* statistics);
}
