// "temperature": {"degrees": 52, "fraction": 25}.
#include "zdm/temperature.h"

#include "sim/call.h"

namespace sim {

extern "C" zdm::Status ZDGetBoardTemp(zdm::Handle handle, uint32_t,
                                      zdm::BoardTemperature* temperature, uint32_t size) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    if (size < sizeof *temperature) return zdm::kBufferTooSmall;
    *temperature = {.degrees = 52, .fraction = 25};
    const Value sensor = call.port().spec["temperature"];
    sensor["degrees"].Override(temperature->degrees);
    sensor["fraction"].Override(temperature->fraction);
    return zdm::kOk;
  });
}

}  // namespace sim
