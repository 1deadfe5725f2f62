// The Tolva chip: one on a card, with a chip port for each of the card's two ports.
//
// Under "tolva": "version" ("0x010203"), "golden", "memory_limit" (the most bytes that one read
// gives), "step" (what each read adds to every counter), "log_name" (the name of every log, in
// place of their own), and "replies", which changes the answer to
// an information type: {"7": {"size": 100, "count": 99999, "bytes": {"152": "ffffffff"}}}. `size`
// cuts or pads it, and `count` is the length that the call claims.
//
// A counter is 1,000,000 x its type + 1,000 x its context + its position, from 1. Of all this, the
// other converged cards have only their Ethernet counters: type 3, context 0.
#pragma once

#include "sim/machine.h"

namespace sim {

// The chip's bits of a port's third link state.
uint16_t TolvaLinkState(const Port& port);

// The answer to an information request; nothing when the chip has no such thing.
std::optional<Bytes> TolvaInformation(const Port& port, uint32_t type, uint32_t context);

// Stores one setting. False for one that the chip does not have. Settings written back to what
// they were at the factory read as never written, and leave no file in the box.
bool ConfigureTolva(const Port& port, uint32_t setting, uint32_t first, uint32_t second);

}  // namespace sim
