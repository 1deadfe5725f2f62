#include "frame/bits.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "frame/log.h"

namespace kavu {

void Chg_Endian(ByteWriter bytes) { std::reverse(bytes.begin(), bytes.end()); }

int findbit(uint32_t value, int bit, bool wide) {
  if (bit < 0 || bit >= (wide ? UINT16_WIDTH : UINT8_WIDTH)) return -1;
  const int set = bit_tst(value, bit);
  Trace("findbit: Bit %d is %d", bit, set);
  return set;
}

float intBitsToFloat(uint32_t bits) {
  const float value = std::bit_cast<float>(bits);
  return std::isfinite(value) ? value : std::copysign(FLT_MAX, value);
}

}  // namespace kavu
