// The temperature sensor of a port's chip.
#pragma once

#include "zdm/types.h"

namespace zdm {

struct BoardTemperature {
  int16_t degrees;  // Celsius
  int16_t fraction;
  Reserved<60> reserved;
};
static_assert(sizeof(BoardTemperature) == 64);

}  // namespace zdm

extern "C" zdm::Status ZDGetBoardTemp(zdm::Handle handle, uint32_t port,
                                      zdm::BoardTemperature* temperature, uint32_t size);
