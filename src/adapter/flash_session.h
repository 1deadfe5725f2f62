// The online flash update session that Pavon and later chips keep open while a card is written.
#pragma once

#include <cstdint>

#include "zdm/status.h"

namespace kavu {

struct DeviceRecord;

// Closes `session`, asking again while the adapter answers with a failure other than that no such
// session is open: one left open blocks every later update of the card until it lapses.
zdm::Status EndFlashSession(const DeviceRecord& port, uint32_t session);

}  // namespace kavu
