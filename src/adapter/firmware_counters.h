// Reading and clearing the firmware's counters of FEC errors and lost buffer credits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "adapter/private_statistics.h"

namespace kavu {

// Positions in FwPrivateStats.
inline constexpr size_t SyStatProtocolErr = 24;
inline constexpr size_t SyStatELSProtoErr = 31;
inline constexpr size_t SyStatFECCorrErr = 58;
inline constexpr size_t SyStatFECUncorrErr = 59;
inline constexpr size_t SyStatFpmRcvdBufCrLostDrv = 60;
inline constexpr size_t SyStatFpmXmitCrLostDrv = 61;

inline constexpr int kFirmwareCountersResetFailed = 55;
inline constexpr int kFirmwareCountersReadFailed = 246;

// The seconds between two readings of a monitor, unless the user has set others.
inline constexpr unsigned kInitialPollSeconds = 10;

// Whether the port's firmware keeps these counters: only the Fenno and Zolt chips do.
bool HasFirmwareCounters(const DeviceRecord& port);
// Waits `spacing` seconds first when the port was already polled in this second.
// 0; 7 without HasFirmwareCounters; 246. A failure leaves `statistics` as it was.
int GetAdapterFwPrivateStatsData(DeviceRecord& port, FwPrivateStats& statistics,
                                 unsigned spacing = kInitialPollSeconds);

// Options of ResetFwPrivStatsCounters.
inline constexpr uint32_t kAllFirmwareCounters = 1;
inline constexpr uint32_t kFecFirmwareCounters = 4;
// 0 or 55.
int ResetFwPrivStatsCounters(const DeviceRecord& port, uint32_t option);

}  // namespace kavu
