// The QoS settings in the entries of virtual ports: their limits, their units and their texts.
#pragma once

#include <cstdint>
#include <string>

namespace kavu {

struct DeviceRecord;

// Only virtual ports with ids up to this have QoS.
inline constexpr int kMaxVportsWithQoS = 15;
inline int GetDeviceMaxVportsSupportQOS(const DeviceRecord&) { return kMaxVportsWithQoS; }
// A speed is shown with 1000 Mb/s to the Gb/s; a share below 1 Gb/s and a speed asked for in Mb/s
// count 1024.
inline constexpr float kMbpsPerGbps = 1000;
inline constexpr float kBinaryMbpsPerGbps = 1024;
// Whether the port's chip has QoS at all.
bool HasQoSChip(const DeviceRecord& port);

// In Gb/s, for a port speed in Gbps.
float GetQoSMaxLineRate(uint32_t port_speed);
float PercentageToSpeed(int percent, uint32_t port_speed);

// kQoSByBandwidth when one of the port's virtual ports uses it, else the last one's type.
int CheckVirtualPortsQoSType(const DeviceRecord& physical);
// After a build: the virtual ports take their port's number, and shares beyond 100% are reset.
void AddjustVirtualPortsQoS(const DeviceRecord& physical);

// Texts in brackets, such as "[Bandwidth]", "[25%]", "[Locked]" and "[Enabled]".
const char* GetAdapterQoSType(int type);
std::string GetAdapterQoSValue(int type, int bandwidth_type, int value, uint32_t port_speed);
const char* GetAdapterLock(uint16_t state);
const char* GetAdapterEnable(uint16_t state);

}  // namespace kavu
