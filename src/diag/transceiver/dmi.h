// A transceiver's digital diagnostics: what it measures, and how that stands to its thresholds.
#pragma once

#include <array>
#include <cstdint>

#include "frame/bytes.h"

namespace kavu {

// One quantity, calibrated and in the unit of the report.
struct DmiValues {
  float reading;
  float high_alarm;
  float high_warning;
  float low_warning;
  float low_alarm;
};

// Temperature (C), voltage (V), bias current (mA), and the power sent and received (mW).
using DmiData = std::array<DmiValues, 5>;

DmiData CalculateDMIData(ByteView image);
// "Fault", "Warning" or "Normal". To reach a threshold is to cross it.
const char* GetDMIStatus(const DmiValues& values);

// A calibration slope, which has eight bits on each side of the point.
float buildSlope(uint16_t value);
// The number with these bits. Infinity and not-a-number become the largest one of their sign.
float int_bits_to_float(uint32_t bits);

// The media information and then those values, as text or XML. The text leaves the values out for
// a module that says it has none.
void PrintSFPDMI(ByteView image, bool show_maker_line);

}  // namespace kavu
