// The priority that the firmware gives to the frames of each LUN.
#pragma once

#include "zdm/types.h"

namespace zdm {

inline constexpr uint32_t kLunQosLevelCount = 256;

struct LunQos {
  Wwn target{};  // its port name; the caller fills it in, for a read as well
  Reserved<8> reserved{};
  std::array<uint8_t, kLunQosLevelCount> levels{};  // by LUN number
};
static_assert(sizeof(LunQos) == 272);

}  // namespace zdm

extern "C" {

zdm::Status ZDGetLunQosEnable(zdm::Handle handle, uint32_t port, uint8_t* enabled);
zdm::Status ZDGetLunQos(zdm::Handle handle, uint32_t port, zdm::LunQos* record);
// Sets the first `count` levels.
zdm::Status ZDSetLunQos(zdm::Handle handle, uint32_t port, const zdm::LunQos* record,
                        uint32_t count);
}
