/*
 * Tells whether some port of the host offers a feature, by asking the ports in list order and
 * stopping at the first that does. SupportedAs judges one port, and its result serves both as the
 * answer and as the name in the trace. Most of its tests are thresholds on the chip type, so they
 * depend on the numeric order of ChipType.
 */
#include "info/host_features.h"

#include "frame/log.h"
#include "frame/status.h"
#include "inventory/device_list.h"
#include "tables/feature_mask.h"

namespace kavu {
namespace {

bool HasDualPersonality(const DeviceRecord& port) {
  uint8_t mask = 0;
  // A mask that could not be read counts as no support. The mask must equal kDualPersonalityMask
  // as a whole; containing its bits is not enough.
  return GetAdapterFeatureMask(port, mask) == kOk && mask == kDualPersonalityMask;
}

// What the trace calls the feature when the port has it; else null.
const char* SupportedAs(const DeviceRecord& port, Feature feature) {
  const ChipType chip = port.chip_type();
  // This chip is admitted by name to the diagnostics port, FC ping and BBCR. For RDP, FEC and ZEFN
  // the threshold alone decides.
  const bool kesra_cna = chip == kChip8031;
  const auto when = [](bool supported, const char* name) { return supported ? name : nullptr; };
  switch (feature) {
    case Feature::kPersonalityChange:
      return when(HasDualPersonality(port), "Personality change");
    case Feature::kDPort:
      return when(kesra_cna || chip >= kChip2031, "Diagnostics Port");
    case Feature::kFcPing:
      return when(kesra_cna || chip >= kChipFenno, "FC Ping");
    case Feature::kRdp:
      return when(chip >= kChip2031, "RDP");
    case Feature::kFec:
      return when(chip >= kChip2031, "FEC");
    case Feature::kBbCreditRecovery:
      return when(kesra_cna || chip >= kChip2031, "BBCR");
    case Feature::kCongestionManagement:
      return when(chip >= kChipFenno, "ZEFN");
    case Feature::kEncryption:
      return when(CoreIsAdapterWithEncryption(port), "EDif Mgmt");
    default:
      return nullptr;
  }
}

}  // namespace

bool CheckAdapterSupportedFeature(Feature feature) {
  // Not a walk: the first port that offers the feature.
  for (const DeviceRecord& port : GetMyDeviceList()) {
    if (const char* name = SupportedAs(port, feature)) {
      Trace("CheckAdapterSupportedFeature: %s supported", name);
      return true;
    }
  }
  Trace("CheckAdapterSupportedFeature: feature %d is not supported", static_cast<int>(feature));
  return false;
}

}  // namespace kavu
