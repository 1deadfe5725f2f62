// One reading of the temperature of a port's chip.
#pragma once

#include <cstdint>

namespace kavu {

struct DeviceRecord;

inline constexpr int kTemperatureBufferTooSmall = 600;
inline constexpr int kTemperatureReadFailed = 601;
inline constexpr int kTemperatureMailboxFailed = 603;
inline constexpr int kTemperatureMailboxUnsupported = 604;

// The state of a reading from a chip that has no sensor.
inline constexpr uint16_t kTemperatureStateUnsupported = 7;

struct AsicBoardTemperature {
  int16_t temperature = 0;  // degrees Celsius
  int16_t fraction = 0;     // shown after a decimal point
  uint16_t state = 0;
  uint16_t status = 0;  // 0, or one of the codes above
};

// Asks the sensor, whatever the chip and its firmware, and returns the reading's status.
int ReadTemperatureSensor(const DeviceRecord& port, AsicBoardTemperature& reading);
// The reading's status; 8 for a chip before the 8 Gb ones, and 121 for a later one without sensor.
int GetAdapterAsicBoardTemperature(const DeviceRecord& port, AsicBoardTemperature& reading);

}  // namespace kavu
