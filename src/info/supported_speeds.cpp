#include "info/supported_speeds.h"

#include "adapter/feature_support.h"
#include "adapter/nvram_write.h"
#include "frame/bits.h"
#include "frame/format.h"
#include "frame/log.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "inventory/nvram_copies.h"
#include "inventory/records.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// In Gb/s, for each bit of the driver's mask.
constexpr int kSpeedOfBit[] = {1, 2, 10, 4, 8, 16, 32, 64};
constexpr int kAssumedMaxSpeed = 8;

const char* KesraSpeeds(const DeviceRecord& port) {
  if (isPlimsoHBA(port)) return "16 Gbps";
  return is16GN4FCOnlyHBA(port) ? "8 16 Gbps" : "4 8 16 Gbps";
}

// For the chips from Fenno on, when the driver does not say.
const char* DefaultSpeeds(const DeviceRecord& port) {
  Trace("Current driver does not have supported speed info. Use default value!");
  if (port.chip_type() == kChipFenno) {
    if (isMezz16GHBA(port)) return "16 Gbps";
    if (isMezz32GHBA(port)) return "16 32 Gbps";
    if (isFenno32GHBA(port) || isBrantle32GHBA(port)) return "8 16 32 Gbps";
  }
  return port.chip_type() == kChipZolt && CoreIsZolt(port) ? "16 32 64 Gbps" : "4 8 16 Gbps";
}

std::string SpeedsFromRateSettings(const DeviceRecord& port) {
  uint8_t mask = 0;
  for (uint8_t setting = kDataRate8Gb; setting <= kDataRate64Gb; ++setting) {
    if (GetSupportedDataRateSetting(port, setting)) mask |= 1U << setting;
  }
  return SpeedMaskText(mask);
}

int MaxSpeedOfChip(const DeviceRecord& port) {
  const ChipType chip = port.chip_type();
  if (chip == kChip2300 || (chip >= kChip2312 && chip <= kChip6322)) return 2;
  if (chip >= kChip5422 && chip <= kChip2432) return 4;
  if (chip == kChip2031) return 16;
  if (chip == kChipFenno) return isBrantle16GHBA(port) || isFenno16GHBA(port) ? 16 : 32;
  return chip == kChipZolt ? 32 : kAssumedMaxSpeed;
}

}  // namespace

std::string SpeedMaskText(uint8_t mask) {
  std::string text;
  for (unsigned bit = 0; bit < std::size(kSpeedOfBit); ++bit) {
    if (bit_tst(mask, bit)) text += Format("%d ", kSpeedOfBit[bit]);
  }
  return text + "Gbps";
}

std::string SupportedSpeedsText(const DeviceRecord& port) {
  switch (port.chip_type()) {
    case kChip2100:
      return "1 Gbps";
    case kChip2200:
    case kChip2300:
    case kChip2310:
    case kChip2312:
    case kChip2322:
    case kChip6312:
    case kChip6322:
      return "1 2 Gbps";
    case kChip5422:
    case kChip5432:
      return "2 Gbps";
    case kChip2422:
    case kChip2432:
      return isMXQ4GAdapter(port) ? "1 2 Gbps" : "1 2 4 Gbps";
    case kChip2532:
      return "2 4 8 Gbps";
    case kChip8432:
      return "4 Gbps";
    case kChip8000:
    case kChip8001:
    case kChip8021:
      return "10 Gbps";
    case kChip8020:
    case kChip8022:
    case kChip8023:
    case kChip8030:
    case kChip8031:
      return "";
    case kChip2031:
      return KesraSpeeds(port);
    case kChipFenno:
    case kChipPavon:
    case kChipZolt:
      if (!isDriverWithSupportedSpeed(port)) return DefaultSpeeds(port);
      return SpeedMaskText(port.DevicePortProperty.supported_speeds);
    default:
      return isDriverWithSupportedSpeed(port) ? SpeedsFromRateSettings(port) : "Unknown";
  }
}

int GetAdapterMaxSupportedSpeed(const DeviceRecord& port) {
  int speed = MaxSpeedOfChip(port);
  if (isDriverWithSupportedSpeed(port)) {
    const uint8_t mask = port.DevicePortProperty.supported_speeds;
    speed = mask == 0 ? kAssumedMaxSpeed : kSpeedOfBit[GetMSB(mask)];
  }
  Trace("GetAdapterMaxSupportedSpeed: HBA %d %s Max Speed=%d Gb", port.instance,
        port.model().c_str(), speed);
  return speed;
}

int GetAdapterMinSupportedSpeed(DeviceRecord& port) {
  if (RefreshNvram(__func__, port) != zdm::kOk) return 0;
  const ByteWriter nvram = UsedPart(port, port.CurrentNvram);
  if (!CoreIsValidNvram(nvram)) return 0;
  return static_cast<int>(ReadNvramVariable(port, nvram, zdm::variable::kMinimumSpeed).value_or(0));
}

}  // namespace kavu
