// Extended link services. Each returns the status of the device API.
#pragma once

#include <cstdint>

#include "frame/bytes.h"
#include "zdm/els.h"

namespace kavu {

struct DeviceRecord;

// Asks the switch for the diagnostic parameters of the port's link: up to 508 bytes.
zdm::Status CoreELSendRDP(const DeviceRecord& port, Bytes& response);

struct LcbRequest {
  uint8_t command = 0;  // 1 on, 2 off
  uint8_t capability = 0;
  uint8_t status = 0;  // how the LEDs flash
  uint8_t frequency = 0;
  uint16_t duration = 0;  // in seconds
};
// Asks the switch to flash the LEDs of its end of the cable. The response has up to 8 bytes.
zdm::Status CoreELSendLCB(const DeviceRecord& port, const LcbRequest& request, Bytes& response);

// An echo through the pass-through; an empty request is not sent. `response_size` receives the
// length that the API reports, which need not fit `response`.
zdm::Status CoreSendElsEcho(zdm::Handle handle, uint16_t port, const zdm::PortAddress& destination,
                            ByteView request, ByteWriter response, uint32_t& response_size);
// The same through the API's own echo call.
zdm::Status CoreGetElsEchoPath(zdm::Handle handle, uint16_t port,
                               const zdm::PortAddress& destination, ByteView request,
                               ByteWriter response, uint32_t& response_size);

}  // namespace kavu
