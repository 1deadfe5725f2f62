/*
 * Reads the temperature of a port's chip through one device call and maps the failures of that
 * call to the codes from 600 up. The checked entry point tests chip generation, sensor and
 * firmware before it hands over to the unchecked read.
 */
#include "adapter/temperature.h"

#include "frame/status.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "inventory/versions.h"
#include "zdm/status.h"
#include "zdm/temperature.h"

namespace kavu {
namespace {

bool HasSensor(const DeviceRecord& port) {
  const ChipType chip = port.chip_type();
  return chip == kChip8031 || chip == kChip2031 || chip == kChipFenno || chip == kChipZolt ||
         isTavroHBA(port);
}

int ReadSensor(const DeviceRecord& port, AsicBoardTemperature& reading) {
  zdm::BoardTemperature reply{};
  switch (ZDGetBoardTemp(port.handle, 0, &reply, sizeof reply)) {
    case zdm::kOk:
      break;
    case zdm::kNotSupported:
      return kTemperatureMailboxUnsupported;
    case zdm::kMailboxError:
      return kTemperatureMailboxFailed;
    case zdm::kBufferTooSmall:
      return kTemperatureBufferTooSmall;
    default:
      return kTemperatureReadFailed;
  }
  // Written only after a good reply; on a failure the caller's earlier values stay in place beside
  // the new status.
  reading.temperature = reply.degrees;
  reading.fraction = reply.fraction;
  return kOk;
}

}  // namespace

int ReadTemperatureSensor(const DeviceRecord& port, AsicBoardTemperature& reading) {
  reading.status = static_cast<uint16_t>(ReadSensor(port, reading));
  return reading.status;
}

int GetAdapterAsicBoardTemperature(const DeviceRecord& port, AsicBoardTemperature& reading) {
  if (port.chip_type() < kChip2532) return kAdapterNotFound;
  if (!HasSensor(port)) {
    // Here the two answers differ: the reading carries 601 and the unsupported state, while the
    // caller gets the model code.
    reading.status = kTemperatureReadFailed;
    reading.state = kTemperatureStateUnsupported;
    return kModelUnsupported;
  }
  // Older firmware is answered with the mailbox code without any call to the device.
  if (!isFirmwareWithTemperatureReadSupport(port.firmware_version())) {
    reading.status = kTemperatureMailboxFailed;
    return reading.status;
  }
  return ReadTemperatureSensor(port, reading);
}

}  // namespace kavu
