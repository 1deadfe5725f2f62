// The link speeds that a port can run at.
#pragma once

#include <cstdint>
#include <string>

namespace kavu {

struct DeviceRecord;

// "8 16 32 Gbps" for a driver's mask of speeds. The order is that of the bits: 10 comes before 4.
std::string SpeedMaskText(uint8_t mask);
// The same from the driver where it is to be believed, and else from what the board is.
std::string SupportedSpeedsText(const DeviceRecord& port);

// In Gb/s.
int GetAdapterMaxSupportedSpeed(const DeviceRecord& port);
// The minimum speed setting in NVRAM, which is read afresh; 0 when it cannot be.
int GetAdapterMinSupportedSpeed(DeviceRecord& port);

}  // namespace kavu
