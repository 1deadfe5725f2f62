#include "inventory/qos.h"

#include "frame/format.h"
#include "frame/log.h"
#include "inventory/adapter_list.h"
#include "inventory/records.h"

namespace kavu {
namespace {

struct LineRate {
  uint32_t port_speed;
  float gbps;
};
constexpr LineRate kLineRates[] = {{1, 1.0625F},  {2, 2.125F},   {4, 4.25F},   {8, 8.5F},
                                   {10, 10.52F},  {16, 14.025F}, {32, 28.05F}, {64, 57.8F},
                                   {128, 112.2F}, {256, 231.2F}};
constexpr float kOtherLineRate = 21.04F;

constexpr char kUnspecified[] = "[Unspecified]";

// The entry of a port whose virtual ports have QoS, or null.
const AdapterEntry* QoSEntryOf(const DeviceRecord& physical) {
  if (isFCOeHBA(physical) || !HasQoSChip(physical)) return nullptr;
  return FindAdapterInAdapterListByZDMDevice(physical);
}

}  // namespace

bool HasQoSChip(const DeviceRecord& port) {
  return port.chip_type() >= kChip2532 && port.chip_type() != kChip8432;
}

float GetQoSMaxLineRate(uint32_t port_speed) {
  const LineRate* rate =
      FindFirst(kLineRates, [&](const LineRate& row) { return row.port_speed == port_speed; });
  return rate ? rate->gbps : kOtherLineRate;
}

float PercentageToSpeed(int percent, uint32_t port_speed) {
  const float gbps =
      static_cast<float>(percent) * GetQoSMaxLineRate(port_speed) / kMaxBandwidthPercentage;
  return gbps < 1 ? gbps * kBinaryMbpsPerGbps / kMbpsPerGbps : gbps;
}

int CheckVirtualPortsQoSType(const DeviceRecord& physical) {
  const AdapterEntry* entry = QoSEntryOf(physical);
  int type = kQoSByPriority;
  if (!entry) return type;
  for (const AdapterEntry* vport : VirtualPortEntries(*entry)) {
    type = vport->QoSType;
    if (type == kQoSByBandwidth) break;
  }
  return type;
}

void AddjustVirtualPortsQoS(const DeviceRecord& physical) {
  constexpr uint16_t kSmallestResetShare = 2;
  const AdapterEntry* entry = QoSEntryOf(physical);
  if (!entry) return;
  const bool by_bandwidth = CheckVirtualPortsQoSType(physical) == kQoSByBandwidth;
  int total = 0;
  for (AdapterEntry* vport : VirtualPortEntries(*entry)) {
    vport->PhysicalPort = entry->PhysicalPort;
    if (!by_bandwidth || vport->VPortId >= kMaxVportsWithQoS || vport->QoSSettingEnable != 1) {
      continue;
    }
    total += vport->QoSVal;
    if (total <= kMaxBandwidthPercentage) continue;
    Trace("AddjustVirtualPortsQoS: Max bandwith exceeded!");
    if (vport->QoSVal >= kSmallestResetShare) {
      vport->QoSType = kQoSByBandwidth;
      vport->QoSVal = 0;
    }
  }
}

const char* GetAdapterQoSType(int type) {
  if (type == kQoSByBandwidth) return "[Bandwidth]";
  return type == kQoSByPriority ? "[Priority]" : kUnspecified;
}

std::string GetAdapterQoSValue(int type, int bandwidth_type, int value, uint32_t port_speed) {
  if (type == kQoSByPriority) {
    return value == kPriorityMedium ? "[Medium]" : value == kPriorityLow ? "[Low]" : "[High]";
  }
  if (type != kQoSByBandwidth) return kUnspecified;
  if (bandwidth_type != kBandwidthAsSpeed) return Format("[%d%%]", value);
  const float gbps = PercentageToSpeed(value, port_speed);
  if (gbps != 0 && gbps < 1) return Format("[%01.02f Mbps]", gbps * kMbpsPerGbps);
  return Format("[%01.02f Gbps]", gbps);
}

const char* GetAdapterLock(uint16_t state) { return state ? "[Locked]" : "[Unlocked]"; }
const char* GetAdapterEnable(uint16_t state) { return state ? "[Enabled]" : "[Disabled]"; }

}  // namespace kavu
