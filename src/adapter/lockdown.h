// From Fenno on, the owner of an adapter can lock three things in its firmware.
#pragma once

#include <cstdint>

#include "zdm/lockdown.h"

namespace kavu {

struct DeviceRecord;

using AdapterLockdownState = zdm::LockdownState;

enum class LockdownAspect : uint8_t { kConfiguration = 0, kFirmwareUpdate = 1, kMpi = 2 };

// Why CoreGetAdapterLockDownState has no answer.
inline constexpr int kCoreFirmwareLacksLockdown = -55;
inline constexpr int kCoreDriverLacksLockdown = -56;
// The adapter was asked and failed: what it locks is unknown, which is no missing feature.
inline constexpr int kCoreLockdownUnread = -1;

// Why the other functions have none, beside kModelUnsupported before Fenno.
inline constexpr int kLockdownUnknown = 221;
inline constexpr int kLockdownUnsupportedFirmware = 222;
inline constexpr int kLockdownUnsupportedDriver = 223;
inline constexpr int kLockdownMpiNotRunning = 224;

// Reads the state from the adapter.
int CoreGetAdapterLockDownState(const DeviceRecord& port, AdapterLockdownState& state);

// Whether an aspect is locked. One whose lockdown the adapter does not support is not.
// kDeviceCallFailed when the adapter's answer was a failure.
int GetAdapterLockdownMode(const DeviceRecord& port, LockdownAspect aspect, bool& locked);

// These trace every flag, and look neither at the MPI firmware nor at what is supported.
int GetAdapterConfigLockdownMode(const DeviceRecord& port, bool& locked);
int GetAdapterFwLockdownMode(const DeviceRecord& port, bool& locked);
int GetAdapterMpiDisableMode(const DeviceRecord& port, bool& disabled);

}  // namespace kavu
