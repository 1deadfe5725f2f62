// What the owner of an adapter has locked in its firmware.
#pragma once

#include "zdm/types.h"

namespace zdm {

// Bits of LockdownState::support.
inline constexpr uint32_t kLockdownConfig = 1U << 0;
inline constexpr uint32_t kLockdownFirmwareUpdate = 1U << 1;
inline constexpr uint32_t kLockdownMpi = 1U << 2;

// Each "disable" word has its flags in the low byte and a validity mask in the high byte.
struct LockdownState {
  uint32_t signature;
  uint32_t config_disable;           // bits 0 to 6: global, BIOS, UEFI, driver, ROM, MPI, firmware
  uint32_t firmware_update_disable;  // the same bits
  uint32_t mpi_disable;              // bits 0 to 2: global, SMBus, PCIe VDM
  uint32_t support;
  uint32_t firmware_support;  // 0 when the firmware knows no lockdown
  Reserved<40> reserved;
};
static_assert(sizeof(LockdownState) == 64);

}  // namespace zdm

// The state is valid after kLockedDown as well.
extern "C" zdm::Status ZDGetAdapterLockdownState(zdm::Handle handle, uint32_t port,
                                                 zdm::LockdownState* state);
