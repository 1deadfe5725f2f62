// The asynchronous events that the driver queues for a port.
#pragma once

#include "zdm/types.h"

namespace zdm {

// Values of Event::code.
inline constexpr uint32_t kEventLip = 1;
inline constexpr uint32_t kEventLinkUp = 2;
inline constexpr uint32_t kEventLinkDown = 3;
inline constexpr uint32_t kEventLipReset = 4;
inline constexpr uint32_t kEventStateChange = 5;
inline constexpr uint32_t kEventDeviceUpdate = 6;
inline constexpr uint32_t kEventDportDiagnosis = 8;
inline constexpr uint32_t kEventFecActive = 9;

struct Event {
  uint32_t code;
  Reserved<12> payload;
};
static_assert(sizeof(Event) == 16);

}  // namespace zdm

extern "C" {

zdm::Status ZDEnableAen(zdm::Handle handle);
zdm::Status ZDDisableAen(zdm::Handle handle);
// Drains the queue into `size` bytes of events. `count` may be more than the events that fitted.
zdm::Status ZDGetAen(zdm::Handle handle, zdm::Event* events, uint32_t size, uint32_t* count);
}
