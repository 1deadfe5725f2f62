// Spoils what the simulated fabric and the simulated Tolva chip answer.
#pragma once

#include "frame/bytes.h"

namespace kavu::fuzz {

// From now on replies are changed as `damage` says, until it is used up. It is a row of edits: a
// reply is XORed with one byte at a 16-bit offset for each, and an edit with the byte 0 passes on
// to the next reply. So an empty input leaves a healthy conversation, and the fuzzer's changes
// reach deep into it.
void SpoilReplies(ByteView damage);

}  // namespace kavu::fuzz
