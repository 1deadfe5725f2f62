// The frames that the loopback test sends.
#pragma once

#include "diag/tests/diag_table.h"

namespace kavu {

inline constexpr uint32_t kCrpatFrameSize = 1512;
inline constexpr uint32_t kCrpatEchoFrameSize = 192;
inline constexpr uint32_t kCjtpatFrameSize = 228;

// The frame for the table's pattern and size; an ELS echo where the frame goes to a switch.
Bytes BuildLoopbackFrame(const DiagTable& table);

}  // namespace kavu
