#include "nvram/serial_number.h"

#include "command/hooks.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/text.h"
#include "inventory/vpd.h"
#include "nvram/image.h"
#include "nvram/nvram_status.h"

namespace kavu {

ProgramOptions NOVRAMProgOptionTable;

namespace {

// "RFD0600A00042": a prefix, the date code, and a letter and five digits that make the value.
constexpr size_t kSerialLength = 13;
constexpr size_t kDateCodeStart = 3;
constexpr size_t kValueStart = 7;
constexpr size_t kValueLength = kSerialLength - kValueStart;
constexpr uint32_t kValuesPerLetter = 100000;
constexpr uint32_t kLargestValue = 0x1FFFFF;
constexpr size_t kVpdSerialSize = 32;

// The first byte of the stamp, above the top bits of the value.
constexpr uint8_t kStampMultiPort = 0x20;
constexpr uint8_t kStampRecentDate = 0x80;
constexpr uint32_t kFirstRecentDate = 525;
constexpr uint32_t kLastRecentDate = 9699;

constexpr size_t kPortNameOffset = 20;
constexpr size_t kSmallPortNameOffset = 18;

struct OptionName {
  const char* name;
  const char* abbreviation;
  uint32_t ProgramOptions::*value;
};

constexpr OptionName kOptionNames[] = {
    {"SerialNo", "SN", &ProgramOptions::serial_value},
    {"MultiPort", "MP", &ProgramOptions::multi_port},
    {"DateCode", "DC", &ProgramOptions::date_code},
};

const Hook reset_options(HookEvent::kCommandReset, [] { NOVRAMProgOptionTable = {}; });

// `text` has the six characters of a value.
SerialCheck ParseSerialValue(std::string_view text, uint32_t& value) {
  const char letter = ToLower(text.front());
  const std::string_view digits = text.substr(1);
  if (letter < 'a' || letter > 'u') return SerialCheck::kBadLetter;
  if (!AllOf(digits, IsDigit)) return SerialCheck::kBadDigits;
  value = (letter - 'a') * kValuesPerLetter + LeadingInteger(digits);
  return value > kLargestValue ? SerialCheck::kTooLarge : SerialCheck::kValid;
}

void Stamp(ByteWriter image, size_t offset, uint32_t value, uint32_t date_code) {
  uint8_t first = (value & kLargestValue) >> 16;
  if (date_code >= kFirstRecentDate && date_code <= kLastRecentDate) first |= kStampRecentDate;
  if (NOVRAMProgOptionTable.multi_port != 0) {
    first |= kStampMultiPort;
    Trace("Setting bit = 1 to create unique serial number");
    image.PutU8(offset - kMultiPortMarkDistance, 1);
  }
  image.PutU8(offset, first);
  image.PutU16(offset + 1, static_cast<uint16_t>(value));
}

void TraceNames(const char* whose, const DeviceRecord& port, ByteView image) {
  Trace("updateNOVRAMBuffer: %s WWNN=%s WWPN=%s", whose,
        ColonHex(GetNvramName(port, image, zdm::variable::kNodeName).value_or(Wwn{})).c_str(),
        ColonHex(GetNvramName(port, image, zdm::variable::kPortName).value_or(Wwn{})).c_str());
}

}  // namespace

int addOptionForProgrammingNOVRAM(std::string_view name, uint32_t value) {
  for (const OptionName& option : kOptionNames) {
    if (!SameWord(name, option.name) && !SameWord(name, option.abbreviation)) continue;
    NOVRAMProgOptionTable.*option.value = value;
    return kOk;
  }
  return kInvalidValue;
}

SerialCheck validateSerialNumber(std::string_view text) {
  if (text.size() < kSerialLength) return SerialCheck::kTooShort;
  if (text.size() > kSerialLength) return SerialCheck::kTooLong;
  ProgramOptions& options = NOVRAMProgOptionTable;
  options.serialNumber = text.substr(kValueStart);
  Trace("validateSerialNumber: serialNumber=%s", options.serialNumber.c_str());

  uint32_t value = 0;
  const SerialCheck check = ParseSerialValue(options.serialNumber, value);
  if (check != SerialCheck::kValid) return check;
  options.serial_value = value;
  options.date_code =
      IsDigit(text[kDateCodeStart]) ? LeadingInteger(text.substr(kDateCodeStart)) : 0;
  return check;
}

int StampSerialNumber(const DeviceRecord& port, std::string_view text, ByteWriter image,
                      size_t offset) {
  std::string from_vpd;
  if (text.empty()) {
    if (const int status = retrieveSpecificVpdField(port, "SN", from_vpd, kVpdSerialSize))
      return status;
    if (from_vpd.size() < kSerialLength) return kInvalidSerialNumber;
    text = std::string_view(from_vpd).substr(0, kSerialLength);
  }
  if (text.size() < kValueLength) return kInvalidSerialNumber;

  uint32_t value = 0;
  const SerialCheck check = ParseSerialValue(text.substr(text.size() - kValueLength), value);
  if (check == SerialCheck::kValid) {
    Stamp(image, offset, value, NOVRAMProgOptionTable.date_code);
    return kOk;
  }
  Trace(check == SerialCheck::kBadDigits
            ? "The last 5 characters must be numberic values"
            : "updateNvramBuffer: Serial Number must be less then u97152!");
  return kInvalidSerialNumber;
}

void updateNOVRAMBuffer(const DeviceRecord& port, ByteWriter image, uint32_t serial_value,
                        uint32_t date_code) {
  TraceNames("Saved", port, port.SavedNvram);
  TraceNames("Image", port, image);
  const size_t name = NvramSize(port) == zdm::kNvramSize ? kPortNameOffset : kSmallPortNameOffset;
  Stamp(image, name + sizeof(Wwn) - kSerialStampSize, serial_value, date_code);
}

}  // namespace kavu
