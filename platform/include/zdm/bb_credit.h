// Buffer-to-buffer credit recovery, as the firmware runs it on a link.
#pragma once

#include "zdm/types.h"

namespace zdm {

inline constexpr uint8_t kBbcrEnabled = 1;
inline constexpr uint8_t kBbcrStateOffline = 0;
inline constexpr uint8_t kBbcrStateOnline = 1;

struct BBCRPortData {
  uint8_t enabled = 0;
  uint8_t state = 0;
  uint8_t configured = 0;  // BB_SC_N, as is the next
  uint8_t negotiated = 0;
  uint8_t offline_reason = 0;
  Reserved<3> reserved{};
};
static_assert(sizeof(BBCRPortData) == 8);

}  // namespace zdm

extern "C" zdm::Status ZDGetBBCRData(zdm::Handle handle, uint32_t port, zdm::BBCRPortData* data,
                                     uint32_t option);
