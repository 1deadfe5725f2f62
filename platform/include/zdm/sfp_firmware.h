// Loading firmware into a port's transceiver.
#pragma once

#include "zdm/types.h"

namespace zdm {

// The adapter's mailbox registers, from register 1 on, after a load that failed.
struct SfpLoadReply {
  uint16_t error;
  uint16_t stage;  // of a kSfpLoadAborted
  uint16_t reserved[14];
};
static_assert(sizeof(SfpLoadReply) == 32);

inline constexpr uint16_t kSfpLoadNoModule = 0x0001;
inline constexpr uint16_t kSfpLoadNoBuffer = 0x0002;
inline constexpr uint16_t kSfpLoadAborted = 0x003C;

}  // namespace zdm

// `file` is a whole firmware file, header included.
extern "C" zdm::Status ZDLoadSFPFirmware(zdm::Handle handle, uint32_t port, const void* file,
                                         uint32_t size, uint16_t option, zdm::SfpLoadReply* reply);
