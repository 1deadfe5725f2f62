// The serial number that programming stamps into NVRAM, and the options that go with it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "frame/bytes.h"

namespace kavu {

struct DeviceRecord;

// What the command line gave. A new command line resets it.
struct ProgramOptions {
  uint32_t serial_value = 12345;
  uint32_t multi_port = 0;
  uint32_t date_code = 0;
  std::string serialNumber;  // the last six characters of the one given
};
extern ProgramOptions NOVRAMProgOptionTable;

// Sets "SerialNo", "MultiPort" or "DateCode", also known as "SN", "MP" and "DC". 0 or 60.
int addOptionForProgrammingNOVRAM(std::string_view name, uint32_t value);

enum class SerialCheck { kValid, kTooShort, kTooLong, kBadLetter, kBadDigits, kTooLarge };

// Checks a serial number such as "RFD0600A00042", and sets the options that it implies.
SerialCheck validateSerialNumber(std::string_view text);

// The stamp has three bytes. The mark of a multi-port adapter lies four bytes before it.
inline constexpr size_t kSerialStampSize = 3;
inline constexpr size_t kMultiPortMarkDistance = 4;

// Stamps at `offset` the serial number that ends `text`, or for an empty text that of the VPD.
// 0; 80 for an invalid number; or the failure of the VPD read.
int StampSerialNumber(const DeviceRecord& port, std::string_view text, ByteWriter image,
                      size_t offset);

// Stamps a serial value into the port name of an image.
void updateNOVRAMBuffer(const DeviceRecord& port, ByteWriter image, uint32_t serial_value,
                        uint32_t date_code);

}  // namespace kavu
