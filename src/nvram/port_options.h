// NVRAM switches that have commands of their own. `all_ports` takes in the whole adapter.
#pragma once

#include <cstdint>

namespace kavu {

struct DeviceRecord;

// Whether the port comes up as a diagnostic port. 0; 7; 18; 49; 81.
int DisplayAdapterDPortCfgInfo(DeviceRecord& port, bool all_ports);
// `value` is 0 or 1. Also 60 and 82.
int ConfigureAdapterDPortSettings(DeviceRecord& port, uint8_t value, bool all_ports);

// Turns SAN congestion management off (0) or on (1). 0; 201; 7; 60; 81; 82.
int ConfigureAdapterSANCongMgmtOption(DeviceRecord& port, uint8_t value, bool all_ports);

}  // namespace kavu
