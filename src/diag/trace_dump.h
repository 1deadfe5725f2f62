// A reply's bytes in the trace.
#pragma once

#include "frame/bytes.h"
#include "frame/log.h"
#include "frame/wwn.h"

namespace kavu {

// Sixteen to a line, after their offset.
inline void TraceHexDump(ByteView bytes) {
  constexpr size_t kRowSize = 16;
  if (!GetCoreEnableDebugMessage()) return;
  for (size_t offset = 0; offset < bytes.size(); offset += kRowSize) {
    Trace("%04zx: %s", offset, HexText(bytes.Clip(offset, kRowSize), " ").c_str());
  }
}

}  // namespace kavu
