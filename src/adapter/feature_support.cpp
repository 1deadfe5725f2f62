#include "adapter/feature_support.h"

#include <algorithm>

#include "frame/bits.h"
#include "frame/log.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "zdm/pci_ids.h"

namespace kavu {
namespace {

bool IsKesraChip(const DeviceRecord& port) {
  return port.chip_type() == kChip8031 || port.chip_type() == kChip2031;
}

template <ChipType kFirst>
bool FromChip(const DeviceRecord& port) {
  return port.chip_type() >= kFirst;
}

bool FromKesra(const DeviceRecord& port) { return IsKesraChip(port) || FromChip<kChip2031>(port); }

struct FeatureRule {
  Feature feature;
  bool (*supported)(const DeviceRecord&);
  const char* trace;
};

constexpr FeatureRule kFeatureRules[] = {
    {Feature::kPersonalityChange, IsKesraChip, "Personality change supported"},
    {Feature::kDPort, FromKesra, "Diagnostics Port supported"},
    {Feature::kFcPing, FromKesra, "FC Ping supported"},
    {Feature::kRdp, FromChip<kChip2031>, "RDP supported"},
    {Feature::kFec, FromChip<kChip2031>, "FEC supported"},
    {Feature::kBbCreditRecovery, FromKesra, "BBCR supported"},
    {Feature::kCongestionManagement, FromChip<kChipFenno>,
     "Congestion Mgmt supported with 277x/28xx"},
    {Feature::kVirtualLanes, FromChip<kChipZolt>, "Virtual Lane supported with 28xx"},
    {Feature::kIoThrottling, FromChip<kChipFenno>, "I/O Throttling supported with 27xx/28xx"},
    {Feature::kEncryption, CoreIsAdapterWithEncryption, "EDif Mgmt supported"},
};

struct BoardRange {
  uint16_t ssvid;
  uint16_t first_ssdid;
  uint16_t last_ssdid;
};

constexpr BoardRange kEncryptingBoards[] = {
    {zdm::pci::kVendor, 0x2E8, 0x2ED},
    {zdm::pci::kVendor, 0x2EF, 0x2EF},
    {zdm::pci::kVendor, 0x2F1, 0x2F1},
    {zdm::pci::kVendor, 0x308, 0x308},
    {0x1014, 0x6C5, 0x6C6},
};

// This board must not run below 8 Gb/s, whatever its driver reports.
constexpr uint16_t kFastOnlySsdid = 0x69E;

}  // namespace

bool CheckFeatureSupport(const DeviceRecord& port, Feature feature) {
  Trace("CheckFeatureSupport: Enter");
  for (const FeatureRule& rule : kFeatureRules) {
    if (rule.feature != feature || !rule.supported(port)) continue;
    Trace("CheckFeatureSupport: %s", rule.trace);
    return true;
  }
  Trace("CheckFeatureSupport: Feature=%d Support=%d", static_cast<int>(feature), 0);
  return false;
}

bool CoreIsAdapterWithEncryption(const DeviceRecord& port) {
  Trace("CoreIsAdapterWithEncryption: SSVID=0x%04x SSDID=0x%04x DeviceID=0x%04x", port.ssvid(),
        port.ssdid(), port.device_id());
  return std::any_of(std::begin(kEncryptingBoards), std::end(kEncryptingBoards),
                     [&](const BoardRange& boards) {
                       return port.ssvid() == boards.ssvid && port.ssdid() >= boards.first_ssdid &&
                              port.ssdid() <= boards.last_ssdid;
                     });
}

bool GetSupportedDataRateSetting(const DeviceRecord& port, uint8_t setting) {
  if (port.ssdid() == kFastOnlySsdid && setting <= kDataRate4Gb) {
    Trace("GetSupportedDataRate: Override min speed");
    return false;
  }
  return bit_tst(port.DevicePortProperty.supported_speeds, setting);
}

}  // namespace kavu
