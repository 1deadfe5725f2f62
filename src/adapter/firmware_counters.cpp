#include "adapter/firmware_counters.h"

#include "frame/clock.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/records.h"
#include "zdm/status.h"

namespace kavu {

bool HasFirmwareCounters(const DeviceRecord& port) {
  return port.chip_type() == kChipFenno || port.chip_type() == kChipZolt;
}

int GetAdapterFwPrivateStatsData(DeviceRecord& port, FwPrivateStats& statistics, unsigned spacing) {
  if (!HasFirmwareCounters(port)) return kAdapterUnsupported;
  const auto now = static_cast<uint32_t>(CurrentTime());
  if (port.LastPollTime == now) OSSSleep(spacing);
  if (CoreGetAdapterFwPrivateStatsData(port, statistics) != 0) return kFirmwareCountersReadFailed;
  port.LastPollTime = now;

  Trace("SyStatProtocolErr=%u SyStatELSProtoErr=%u", statistics[SyStatProtocolErr],
        statistics[SyStatELSProtoErr]);
  Trace("SyStatFECCorrErr=%u SyStatFECUncorrErr=%u", statistics[SyStatFECCorrErr],
        statistics[SyStatFECUncorrErr]);
  Trace("SyStatFpmRcvdBufCrLostDrv=%u SyStatFpmXmitCrLostDrv=%u",
        statistics[SyStatFpmRcvdBufCrLostDrv], statistics[SyStatFpmXmitCrLostDrv]);
  return kOk;
}

int ResetFwPrivStatsCounters(const DeviceRecord& port, uint32_t option) {
  zdm::PrivateStatistics discarded{};
  const zdm::Status status =
      ZDGetPrivStatsEx(port.handle, 0, discarded.data(), sizeof discarded, option);
  Trace("ResetFwPrivStatsCounters: ZDGetPrivStatsEx returned 0x%x (%s)", status,
        ZDGetErrorString(status));
  return status == zdm::kOk ? kOk : kFirmwareCountersResetFailed;
}

}  // namespace kavu
