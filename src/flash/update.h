// The ways into a flash update. File the request first (request.h). Each function reports its own
// outcome. `all_ports` lets a port that does not carry its card's flash be updated itself, and a
// `disable_reset` other than 0 asks that the adapter is not reset after the writes.
#pragma once

#include <cstdint>
#include <string>

#include "command/state.h"

namespace kavu {

struct DeviceRecord;

// Updates a port, and the second flash of a four-port card. `ports_updated` becomes 0, 1 or 2
// unless the port is refused outright. See IsWritten for the results that mean success.
int updateOptionROMSingleHBA(const DeviceRecord* port, const std::string& path,
                             uint16_t& ports_updated, bool all_ports, uint16_t disable_reset);
// The same for a port of one family; 19 for any other.
int DoFlashUpdateAdapterPortFromFile(const DeviceRecord* port, const std::string& path,
                                     uint16_t disable_reset, AdapterFamily family, bool all_ports);

// Every adapter, for the command line: 0, 201, 34 when any failed, or 8, 1 or 13.
int DoFlashUpdateAllAdaptersFromFile(const std::string& path, uint16_t disable_reset,
                                     AdapterFamily family, bool all_ports);
// Every adapter, for the host: 0, 34 when any failed, or 8.
int updateOptionROMAllHBAs(const std::string& path, bool all_ports, uint16_t disable_reset);

}  // namespace kavu
