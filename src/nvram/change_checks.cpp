#include "nvram/change_checks.h"

#include <bit>

#include "adapter/feature_support.h"
#include "command/parameter_table.h"
#include "inventory/board_type.h"
#include "inventory/capabilities.h"
#include "nvram/chip_set.h"
#include "nvram/nvram_status.h"
#include "nvram/user_changes.h"

namespace kavu {
namespace {

constexpr uint32_t kLargestPlainFrame = 2048;

// Data rate settings, one bit each.
using RateSet = uint32_t;

constexpr RateSet Rates(std::initializer_list<DataRateSetting> settings) {
  RateSet rates = 0;
  for (const DataRateSetting setting : settings) rates |= 1U << setting;
  return rates;
}

constexpr RateSet kUpTo2Gb = Rates({kDataRate1Gb, kDataRate2Gb, kDataRateAuto});
constexpr RateSet k8And16Gb = Rates({kDataRateAuto, kDataRate8Gb, kDataRate16Gb});
constexpr RateSet k4To16Gb = k8And16Gb | Rates({kDataRate4Gb});
constexpr RateSet k8To32Gb = k8And16Gb | Rates({kDataRate32Gb});

// What the driver reports, up to `fastest`. Negotiation needs at least two rates to choose from.
RateSet ReportedRates(const DeviceRecord& port, DataRateSetting fastest) {
  RateSet rates = 0;
  for (uint8_t setting = kDataRate1Gb; setting <= fastest; ++setting) {
    if (setting != kDataRateAuto && GetSupportedDataRateSetting(port, setting))
      rates |= 1U << setting;
  }
  return std::popcount(rates) >= 2 ? rates | Rates({kDataRateAuto}) : rates;
}

bool Is32GbBoard(const DeviceRecord& port) { return isFenno32GHBA(port) || isBrantle32GHBA(port); }

RateSet ValidRates(const DeviceRecord& port) {
  switch (port.chip_type()) {
    case kChip2422:
    case kChip2432:
      return isMXQ4GAdapter(port) ? kUpTo2Gb : kUpTo2Gb | Rates({kDataRate4Gb});
    case kChip2532:
      return Rates({kDataRate2Gb, kDataRateAuto}) |
             (isMXQ4GAdapter(port) ? 0 : Rates({kDataRate4Gb, kDataRate8Gb}));
    case kChip2031:
      if (is16GN4FCOnlyHBA(port)) return k8And16Gb;
      return isPlimsoHBA(port) ? 0 : k4To16Gb;
    case kChipFenno:
      if (isDriverWithSupportedSpeed(port)) return ReportedRates(port, kDataRate32Gb);
      if (!Is32GbBoard(port)) return k4To16Gb;
      return isMezz32GHBA(port) ? 0 : k8To32Gb;
    case kChipZolt:
      if (isDriverWithSupportedSpeed(port)) return ReportedRates(port, kDataRate64Gb);
      return k8To32Gb | Rates({kDataRate64Gb});
    default:
      return kChipsUpTo2Gb.Has(port) && port.chip_type() >= kChip2300 ? kUpTo2Gb : 0;
  }
}

bool IsFenno16GbMezzanine(const DeviceRecord& port) {
  return port.chip_type() == kChipFenno && !isDriverWithSupportedSpeed(port) &&
         !Is32GbBoard(port) && isMezz16GHBA(port);
}

// The value that the request as a whole leaves a parameter with.
uint32_t ResultingValue(const char* name, uint32_t present) {
  const int requested = SearchUserNVRAMConfig(name);
  return requested == kNotGiven ? present : requested;
}

ChangeVerdict EndWith(Outcome refusal) {
  return {ChangeVerdict::kRefuseAndEnd, std::move(refusal)};
}

// There are no loops from 16 Gb/s on.
ChangeVerdict LoopTooFast(uint32_t rate) {
  return EndWith(Failure(
      kInvalidValue, "Connection Option of Loop Only and Data Rate of %dGbit/s is not supported!",
      16 << (rate - kDataRate16Gb)));
}

ChangeVerdict CheckLoopOnly(const ChangeRequest& request) {
  const DeviceRecord& port = request.port;
  if (!kFastFcChips.Has(port)) return {};
  if (port.chip_type() == kChipZolt && GetSupportedDataRateSetting(port, kDataRate64Gb)) {
    return InvalidChange(request);
  }
  const uint32_t rate = ResultingValue("DataRate", request.record.DataRate);
  const bool too_fast =
      rate == kDataRate16Gb || (rate == kDataRate32Gb && port.chip_type() != kChip2031);
  return too_fast ? LoopTooFast(rate) : ChangeVerdict{};
}

}  // namespace

ChangeVerdict InvalidChange(const ChangeRequest& request) {
  return EndWith(Failure(kInvalidValue, "Invalid HBA parameter setting for HBA %u (%s=%d)!",
                         request.port.instance, request.name, request.value));
}

ChangeVerdict ForbiddenChange(const ChangeRequest& request) {
  return EndWith(
      Failure(kChangeNotPermitted,
              "Unable to apply new settings to HBA HBA %u (%s). Change is not permitted!",
              request.port.instance, request.port.model().c_str()));
}

ChangeVerdict SkippedChange(const ChangeRequest& request) {
  return {ChangeVerdict::kRefuseAndGoOn, ForbiddenChange(request).refusal};
}

ChangeVerdict CheckDataRate(const ChangeRequest& request) {
  const DeviceRecord& port = request.port;
  const uint32_t rate = request.value;
  if (ChipSet{kChip8432, kChip8001, kChip8031}.Has(port)) return ForbiddenChange(request);
  if (rate > kDataRate64Gb || (ValidRates(port) >> rate & 1) == 0) return InvalidChange(request);
  if (IsFenno16GbMezzanine(port)) return ForbiddenChange(request);
  if (rate >= kDataRate16Gb &&
      ResultingValue("ConnectionOption", request.record.ConnectionOption) == kLoopOnly) {
    return LoopTooFast(rate);
  }
  return {};
}

ChangeVerdict CheckConnectionOption(const ChangeRequest& request) {
  const DeviceRecord& port = request.port;
  const uint32_t option = request.value;
  if (port.chip_type() < kChip2300) {
    const bool loop_only = isCobrantAdapter(port);
    if (option > (loop_only ? kLoopOnly : kPointToPointPreferred)) return InvalidChange(request);
    return {loop_only ? ChangeVerdict::kIgnore : ChangeVerdict::kApply};
  }
  if (option > kLoopPreferred) return InvalidChange(request);
  if (ChipSet{kChip8432, kChip8001, kChip8021, kChip8031, kChipPavon}.Has(port) ||
      (port.chip_type() == kChip2031 && isSandrixHBA(port) && option != kPointToPointOnly)) {
    return ForbiddenChange(request);
  }
  return option == kLoopOnly ? CheckLoopOnly(request) : ChangeVerdict{};
}

ChangeVerdict CheckHardLoopId(const ChangeRequest& request) {
  if (request.record.EnableHardLoopID == 1 || SearchUserNVRAMConfig("EnableHardLoopID") == 1)
    return {};
  return EndWith(Failure(
      kInvalidValue,
      "Invalid input, hard loop ID setting is not allowed when hard loop ID option is disabled)!"));
}

ChangeVerdict CheckFrameSize(const ChangeRequest& request) {
  if (request.value <= kLargestPlainFrame || CoreIsAdapterWithEncryption(request.port)) return {};
  return InvalidChange(request);
}

ChangeVerdict CheckExtendedLogging(const ChangeRequest& request) {
  if (Get4GbAnd8GbKTRType(request.port) == kGeneration2Gb) return {};
  return EndWith(Failure(kInvalidValue, "Selected HBA parameter %s is only available with 2G HBAs!",
                         request.name));
}

ChangeVerdict CheckInterruptDelay(const ChangeRequest& request) {
  const uint32_t mode = request.record.OperationMode;
  if (SearchUserNVRAMConfig("OperationMode") == kInterruptEveryIo) {
    if (static_cast<int32_t>(request.value) < 1) return {ChangeVerdict::kIgnore};
  } else if (mode == kInterruptOnTimer || mode == kInterruptOnTimerOrIdle) {
    return {};
  }
  return EndWith(
      Failure(kInvalidValue,
              "Unable to change Interrupt Delay setting to %d with current Operation Mode set to 0",
              request.value));
}

ChangeVerdict CheckVirtualLane(const ChangeRequest& request) {
  const DeviceRecord& port = request.port;
  if (port.chip_type() < kChipZolt) {
    return EndWith(Failure(kChangeNotPermitted,
                           "Virtual lane feature is unsupported with HBA %u (%s)!", port.instance,
                           port.model().c_str()));
  }
  if (CoreIsDriverWithVirtualLaneSupport(port)) return {};
  return EndWith(
      Failure(kChangeNotPermitted, "Virtual lane feature is unsupported with current driver!"));
}

}  // namespace kavu
