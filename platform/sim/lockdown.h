// What the description has locked, as it bears on writes.
#pragma once

#include "sim/machine.h"

namespace sim {

// Whether the "lockdown" word `aspect`, "config" or "firmware_update", shuts out the driver.
bool IsLockedDown(const Port& port, std::string_view aspect);

}  // namespace sim
