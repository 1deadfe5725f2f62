// Frames that a port sends to itself.
#pragma once

#include "zdm/types.h"

namespace zdm {

// The options word: where the frames turn round.
inline constexpr uint16_t kLoopbackOption10Bit = 0xF0;
inline constexpr uint16_t kLoopbackOptionSerial = 0xF1;
inline constexpr uint16_t kLoopbackOptionExternal = 0xF2;
inline constexpr uint16_t kLoopbackOptionEcho = 0x8000;  // with the last: at the attached port

// Values of LoopbackReply::result.
inline constexpr uint16_t kLoopbackPassed = 1;
inline constexpr uint16_t kLoopbackBadParameter = 2;
inline constexpr uint16_t kLoopbackLoopDown = 3;
inline constexpr uint16_t kLoopbackErrors = 4;

struct LoopbackReply {
  uint16_t result;
  uint16_t crc_errors;
  uint16_t disparity_errors;
  uint16_t frame_length_errors;
  Reserved<132> reserved;
};
static_assert(sizeof(LoopbackReply) == 140);

}  // namespace zdm

extern "C" {

// Sends the frame `iterations` times. The adapter itself judges what comes back.
zdm::Status ZDRunDiagLoopbackEx(zdm::Handle handle, uint32_t port, uint16_t options,
                                const void* sent, uint32_t sent_size, void* received,
                                uint32_t received_size, uint16_t iterations,
                                zdm::LoopbackReply* reply);
// The same in both directions at full load, with `commands` outstanding at a time.
zdm::Status ZDDiagIO(zdm::Handle handle, const void* sent, uint32_t sent_size, void* received,
                     uint32_t received_size, uint32_t commands, uint16_t iterations,
                     uint32_t flags);
}
