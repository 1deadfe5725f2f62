// Brings adapters up to date: first the configuration areas, from the payload files that were
// shipped for each board, then the multiboot image. An empty `image` leaves that out.
#pragma once

#include <string>

#include "command/state.h"

namespace kavu {

struct DeviceRecord;

// 0 or 201 after an update; 34 after any failure; else 215, or 7 when no adapter is of the family.
int DoConfigUpdatesAllHBAs(const std::string& image, bool all_ports, AdapterFamily family);
// 201 when an area was written; 34 after any failure; else 0.
int DoConfigUpdatesSingleHBA(const DeviceRecord* port, const std::string& image,
                             AdapterFamily family);

}  // namespace kavu
