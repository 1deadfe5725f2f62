#include "adapter/iscsi_boot.h"

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "frame/log.h"
#include "frame/status.h"
#include "inventory/records.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

constexpr size_t kPorts = 4;
constexpr size_t kPortBlockSize = 1024;
constexpr size_t kBootFlags = 944;  // the mode is their high byte
constexpr uint16_t kFlagsOfUnknownPort = 0xFF00;
constexpr uint8_t kLastMode = 4;

std::optional<uint16_t> BootFlags(ByteView parameters, size_t number) {
  if (number >= 1 && number <= kPorts) {
    return parameters.U16(kBootFlags + kPortBlockSize * (number - 1));
  }
  Trace("GetiSCSIBootConfigInfo: physicalPort value out of range 1..4");
  return kFlagsOfUnknownPort;
}

}  // namespace

int GetiSCSIBootConfigInfo(const DeviceRecord& port, uint8_t& mode) {
  if (port.chip_type() < kChip8020 || !isFCoECNA(port)) {
    Trace("Error unsupported HBA!");
    return kModelUnsupported;
  }
  Buffer parameters;
  if (const int status = MeasureAndReadRegion(port, zdm::region::kIscsiParameters, parameters)) {
    return status;
  }
  const auto flags = BootFlags(parameters, GetPortIndex(port));
  if (!flags) return kRegionUnreadable;
  mode = *flags >> 8;
  if (mode > kLastMode) {
    Trace("GetiSCSIBootConfigInfo: Invalid boot mode %u", mode);
    mode = kLastMode;
  }
  return kOk;
}

}  // namespace kavu
