// A transceiver's diagnostic words in the units that reports show. Scripts compare the printed
// digits, so the precision of each step is deliberate.
#pragma once

#include <cmath>
#include <cstdint>

namespace kavu {

// Degrees Celsius, from a signed count of 1/256 degrees.
inline float CalculateTemperature(uint16_t raw) { return static_cast<int16_t>(raw) / 256.0F; }
// Volts, from 100 microvolts.
inline float CalculateVoltage(uint16_t raw) { return static_cast<float>(raw * 0.0001); }
// Milliamperes, from 2 microamperes.
inline float CalculateTxBias(uint16_t raw) { return static_cast<float>(raw * 2 * 0.001); }
// Milliwatts, from 0.1 microwatts.
inline float CalculateTxRxPower(uint16_t raw) { return static_cast<float>(raw * 0.1 * 0.001); }
// Minus infinity for no light.
inline double MilliwattsToDbm(double milliwatts) { return 10 * std::log10(milliwatts); }

}  // namespace kavu
