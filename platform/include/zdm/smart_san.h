// SmartSAN, a setting that the driver keeps for the whole host. A change needs a reboot.
#pragma once

#include "zdm/types.h"

namespace zdm {

inline constexpr uint8_t kSmartSanOff = 0;
inline constexpr uint8_t kSmartSanOn = 1;

}  // namespace zdm

extern "C" {

zdm::Status ZDGetSmartSANStatusFC(zdm::Handle handle, uint32_t port, uint8_t* state);
zdm::Status ZDEnableSmartSANFC(zdm::Handle handle, uint32_t port);
zdm::Status ZDDisableSmartSANFC(zdm::Handle handle, uint32_t port);
}
