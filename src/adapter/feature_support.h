// Which features and data rates a port offers.
#pragma once

#include <cstdint>

namespace kavu {

struct DeviceRecord;

enum class Feature : uint8_t {
  kPersonalityChange,
  kDPort,
  kFcPing,
  kRdp,
  kFec,
  kBbCreditRecovery,
  kCongestionManagement,
  kVirtualLanes,
  kIoThrottling,
  kEncryption,
};

// Whether the port's chip, or for encryption its board, has the feature.
bool CheckFeatureSupport(const DeviceRecord& port, Feature feature);
// Whether the board can run EDif encryption.
bool CoreIsAdapterWithEncryption(const DeviceRecord& port);

// The values of the NVRAM parameter DataRate.
enum DataRateSetting : uint8_t {
  kDataRate1Gb,
  kDataRate2Gb,
  kDataRateAuto,
  kDataRate4Gb,
  kDataRate8Gb,
  kDataRate16Gb,  // 10 Gb/s on a converged port
  kDataRate32Gb,
  kDataRate64Gb,
};

// Whether the driver reports the rate as supported. Not meaningful for kDataRateAuto.
bool GetSupportedDataRateSetting(const DeviceRecord& port, uint8_t setting);

}  // namespace kavu
