// Small questions about what a port's flash holds and what the device API can do with it.
#pragma once

namespace kavu {

struct DeviceRecord;

// Whether the flash holds that boot code.
bool CoreIsBiosAvailableWithAdapter(const DeviceRecord& port);
bool CoreIsEfiAvailableWithAdapter(const DeviceRecord& port);
// Whether the device API's version is one that activates new firmware without a reboot.
bool CoreIsOnlineFlashUpdateSupportedZDMAPI();

}  // namespace kavu
