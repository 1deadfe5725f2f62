/*
 * Hands a CT request to the simulated fabric and copies the answer into the caller's buffer, whose
 * size is given as the limit. A port that is offline answers kHbaNotReady without asking the
 * fabric.
 */
#include "zdm/ct.h"

#include "sim/call.h"
#include "sim/fabric.h"

namespace sim {

extern "C" zdm::Status ZDSendCTPassThru(zdm::Handle handle, const void* request,
                                        uint32_t request_size, void* response,
                                        uint32_t response_size) {
  const ByteSpan bytes = BytesAt(request, request_size);
  const Args args = {Hex("command", CtCommandCode(bytes)), {"request", bytes}};
  return Serve(__func__, handle, args, [&](const Call& call) {
    if (!call.port().online) return zdm::kHbaNotReady;
    CopyOut(AnswerCtRequest(call, bytes), response, response_size);
    return zdm::kOk;
  });
}

}  // namespace sim
