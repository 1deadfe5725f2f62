// The link test that a diagnostic port runs with its switch. A call answers kBusy while the switch
// is not ready, and kUnsupportedFeature when it does not take part.
#pragma once

#include "zdm/types.h"

namespace zdm {

// The results as the firmware has them, big-endian.
using DportData = std::array<uint8_t, 64>;

struct DportReply {
  uint16_t mailbox1;
  uint16_t mailbox2;
  Reserved<4> reserved;
  DportData data;
};
static_assert(sizeof(DportReply) == 72 && offsetof(DportReply, data) == 8);

// Its data start as DportData, and add the optical power at both ends.
struct DportReplyV2 {
  Reserved<2> reserved1;
  uint16_t mailbox1;
  uint16_t mailbox2;
  Reserved<116> reserved2;
  std::array<uint8_t, 1024> data;
};
static_assert(sizeof(DportReplyV2) == 1146 && offsetof(DportReplyV2, data) == 122);

}  // namespace zdm

extern "C" {

// `size` gives the room for the DportData and receives their length.
zdm::Status ZDRunDportDiag(zdm::Handle handle, uint32_t port, void* data, uint32_t* size);
zdm::Status ZDRunDportDiagEx(zdm::Handle handle, uint32_t port, zdm::DportReply* reply);
zdm::Status ZDRunDportDiagEx2(zdm::Handle handle, uint32_t port, zdm::DportReplyV2* reply);
}
