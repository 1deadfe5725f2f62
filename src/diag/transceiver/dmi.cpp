#include "diag/transceiver/dmi.h"

#include <bit>
#include <limits>

#include "diag/transceiver/fields.h"
#include "diag/transceiver/media.h"
#include "diag/units.h"
#include "frame/console.h"
#include "frame/format.h"
#include "xml/writer.h"

namespace kavu {
namespace {

constexpr uint8_t kHasDiagnostics = 0x40;

// The received power is calibrated by a polynomial, whose coefficients begin with the highest.
constexpr size_t kRxCoefficients = 312;
constexpr size_t kRxCoefficientCount = 5;

// Unlike CalculateVoltage, all in single precision, which decides how 3.255 V is rounded.
float VoltageCalc(uint16_t count) { return static_cast<float>(count * 100) * 0.000001F; }

// Rx_PWR(4) to Rx_PWR(0), unless all are 0.
float ByPolynomial(ByteView image, size_t coefficients, float value, float unit) {
  const double count = value / unit;
  double sum = 0;
  bool calibrated = false;
  for (size_t i = 0; i < kRxCoefficientCount; ++i) {
    const float coefficient =
        int_bits_to_float(image.Be32(coefficients + i * sizeof(uint32_t)).value_or(0));
    calibrated |= coefficient != 0;
    sum = sum * count + coefficient;
  }
  return calibrated ? static_cast<float>(sum * unit) : value;
}

// A slope and, after it, a signed offset; unless the slope is 0.
float ByLine(ByteView image, size_t constants, float value, float unit) {
  const float slope = buildSlope(image.Be16(constants).value_or(0));
  const auto offset = static_cast<int16_t>(image.Be16(constants + sizeof(uint16_t)).value_or(0));
  return slope != 0 ? (slope * (value / unit) + offset) * unit : value;
}

struct Quantity {
  size_t reading;
  size_t thresholds;  // high alarm, low alarm, high warning, low warning
  size_t constants;
  float (*calibrate)(ByteView image, size_t constants, float value, float unit);
  float (*convert)(uint16_t count);
  int decimals;
  int columns;
  const char* element;
  const char* unit_element;
  const char* unit;
};

constexpr Quantity kQuantities[] = {
    {352, 256, 340, ByLine, CalculateTemperature, 2, 10, "Temperature", "MeasuredTemperature",
     "(C)"},
    {354, 264, 344, ByLine, VoltageCalc, 2, 13, "Voltage", "MeasuredVoltage", "(V)"},
    {356, 272, 332, ByLine, CalculateTxBias, 2, 12, "TxBias", "MeasuredTxBiasUnit", "(mA)"},
    {358, 280, 336, ByLine, CalculateTxRxPower, 4, 12, "TxPower", "MeasuredTxPowerUnit", "(mW)"},
    {360, 288, kRxCoefficients, ByPolynomial, CalculateTxRxPower, 4, 12, "RxPower",
     "MeasuredRxPowerUnit", "(mW)"},
};
static_assert(std::size(kQuantities) == std::tuple_size_v<DmiData>);
constexpr size_t kTxPower = 3;
constexpr size_t kRxPower = 4;

// What is shown of each quantity.
struct Aspect {
  const char* label;
  const char* element;
  float DmiValues::*value;  // null for the status
};

constexpr Aspect kAspects[] = {
    {"Value ", "Value", &DmiValues::reading},
    {"Status ", "Status", nullptr},
    {"High Alarm ", "HighAlarm", &DmiValues::high_alarm},
    {"High Warning ", "HighWarning", &DmiValues::high_warning},
    {"Low Warning ", "LowWarning", &DmiValues::low_warning},
    {"Low Alarm ", "LowAlarm", &DmiValues::low_alarm},
};

DmiValues Measure(const Quantity& quantity, ByteView image) {
  const auto word = [&](size_t first, size_t index) {
    const float value = quantity.convert(image.Be16(first + index * sizeof(uint16_t)).value_or(0));
    return quantity.calibrate(image, quantity.constants, value, quantity.convert(1));
  };
  return {.reading = word(quantity.reading, 0),
          .high_alarm = word(quantity.thresholds, 0),
          .high_warning = word(quantity.thresholds, 2),
          .low_warning = word(quantity.thresholds, 3),
          .low_alarm = word(quantity.thresholds, 1)};
}

std::string Cell(const DmiData& data, size_t quantity, const Aspect& aspect) {
  if (!aspect.value) return GetDMIStatus(data[quantity]);
  return Format("%.*f", kQuantities[quantity].decimals, data[quantity].*aspect.value);
}

void PrintTable(const DmiData& data) {
  constexpr char kHeading[] = "%28s%10s%12s%12s%12s";
  vumoPrint(kHeading, "Temperature", "Voltage", "Tx Bias", "Tx Power", "Rx Power");
  vumoPrint("%24s%12s%12s%12s%12s", "(C)", "(V)", "(mA)", "(mW)", "(mW)");
  vumoPrint(kHeading, "--------------", "-------", "-------", "--------", "--------");
  for (const Aspect& aspect : kAspects) {
    std::string cells;
    for (size_t i = 0; i < data.size(); ++i) {
      cells += Format("%*s", kQuantities[i].columns, Cell(data, i, aspect).c_str());
    }
    vumoPrint("%14s%s", aspect.label, cells.c_str());
  }
}

void EmitTable(const DmiData& data) {
  const xml::Tag diagnostics("Diagnostics", xml::kTab);
  for (size_t i = 0; i < data.size(); ++i) {
    const xml::Tag quantity(kQuantities[i].element, xml::kTab);
    xml::Leaf(xml::kTab, kQuantities[i].unit_element, kQuantities[i].unit);
    for (const Aspect& aspect : kAspects)
      xml::Leaf(xml::kTab, aspect.element, Cell(data, i, aspect));
  }
}

}  // namespace

float buildSlope(uint16_t value) { return value / 256.0F; }

float int_bits_to_float(uint32_t bits) {
  const auto value = std::bit_cast<float>(bits);
  return std::isfinite(value) ? value : std::copysign(std::numeric_limits<float>::max(), value);
}

DmiData CalculateDMIData(ByteView image) {
  DmiData data;
  for (size_t i = 0; i < data.size(); ++i) data[i] = Measure(kQuantities[i], image);
  for (const size_t power : {kTxPower, kRxPower}) {
    Trace("CalculateDMIData: %s=%f dBm", kQuantities[power].element,
          MilliwattsToDbm(data[power].reading));
  }
  return data;
}

const char* GetDMIStatus(const DmiValues& values) {
  const auto reaches = [&](float low, float high) {
    return values.reading >= high || values.reading <= low;
  };
  if (reaches(values.low_alarm, values.high_alarm)) return "Fault";
  return reaches(values.low_warning, values.high_warning) ? "Warning" : "Normal";
}

void PrintSFPDMI(ByteView image, bool show_maker_line) {
  const DmiData data = CalculateDMIData(image);
  if (output.bXmlOutPut) {
    XML_PrintMediaInformation(image, show_maker_line);
    EmitTable(data);
    return;
  }
  PrintMediaInformation(image, show_maker_line);
  if (GetSFPTableBitValue(image, "Diag Monitoring Type:", kHasDiagnostics)) PrintTable(data);
}

}  // namespace kavu
