// Extended link services, as FC-LS lays them out.
#pragma once

#include "zdm/types.h"

namespace zdm {

inline constexpr uint32_t kElsEcho = 0x10;
inline constexpr uint32_t kElsRdp = 0x18;  // read diagnostic parameters
inline constexpr uint32_t kElsLcb = 0x81;  // link cable beacon

// The switch port at the other end of the cable.
inline constexpr PortAddress kFabricController = {.type = kAddressByPortId,
                                                  .id = {0xFF, 0xFF, 0xFE}};
// The well-known address at which a switch answers for itself.
inline constexpr PortAddress kSwitchItself = {.type = kAddressByPortId, .id = {0xFF, 0xFF, 0xFD}};

}  // namespace zdm

// `response_size` gives the room and receives the length, which may be more than what fitted.
extern "C" {

// Only an echo carries its command word in the request and the response.
zdm::Status ZDSendElsPassThru(zdm::Handle handle, uint32_t port, const zdm::PortAddress* address,
                              const void* request, uint32_t request_size, void* response,
                              uint32_t* response_size, uint32_t command);
zdm::Status ZDSendElsEcho(zdm::Handle handle, uint32_t port, const zdm::PortAddress* address,
                          const void* request, uint32_t request_size, void* response,
                          uint32_t* response_size);
}
