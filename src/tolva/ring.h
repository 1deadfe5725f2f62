// The circular text logs of the Tolva chip.
#pragma once

#include <string>
#include <vector>

#include "frame/bytes.h"

namespace kavu {

// The width of the rules around a log's title.
inline constexpr size_t kLogRuleWidth = 35;

// A log's shape, as the chip states it.
struct Ring {
  uint32_t count = 0;
  uint32_t entry_size = 0;
  uint32_t head = 0;  // the oldest entry; taken as 0 unless it is below `count`
};

// The texts, from the head round, of the entries that lie wholly inside `entries`.
std::vector<std::string> RingEntries(ByteView entries, const Ring& ring);
// Prints those that are not empty. False when there was none.
bool PrintRing(ByteView entries, const Ring& ring);

}  // namespace kavu
