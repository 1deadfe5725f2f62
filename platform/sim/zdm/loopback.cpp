// Frames come back as they were sent, except that nothing leaves a port that is offline. A port may
// have another verdict, whose counts hold for each call:
//
//   "loopback": {"result": 4, "crc_errors": 2, "disparity_errors": 0, "frame_length_errors": 0}
//
// The fault word "result:3" sets the verdict of single calls.
#include "zdm/loopback.h"

#include "sim/call.h"

namespace sim {
namespace {

uint16_t Verdict(const Call& call, uint16_t options) {
  constexpr std::string_view kEffect = "result:";
  if (call.effect().starts_with(kEffect)) {
    return ParseNumber(std::string(call.effect().substr(kEffect.size()))).value_or(0);
  }
  const bool external = (options & ~zdm::kLoopbackOptionEcho) == zdm::kLoopbackOptionExternal;
  return call.port().spec["loopback"]["result"].Number(
      external && !call.port().online ? zdm::kLoopbackLoopDown : zdm::kLoopbackPassed);
}

}  // namespace

extern "C" zdm::Status ZDRunDiagLoopbackEx(zdm::Handle handle, uint32_t, uint16_t options,
                                           const void* sent, uint32_t sent_size, void* received,
                                           uint32_t received_size, uint16_t iterations,
                                           zdm::LoopbackReply* reply) {
  const ByteSpan frame = BytesAt(sent, sent_size);
  const Args args = {
      Hex("options", options), {"iterations", iterations}, {"size", sent_size}, {"frame", frame}};
  return Serve(__func__, handle, args, [&](const Call& call) {
    *reply = {};
    reply->result = Verdict(call, options);
    if (reply->result == zdm::kLoopbackPassed) CopyOut(frame, received, received_size);
    if (reply->result == zdm::kLoopbackErrors) {
      const Value spec = call.port().spec["loopback"];
      spec["crc_errors"].Override(reply->crc_errors);
      spec["disparity_errors"].Override(reply->disparity_errors);
      spec["frame_length_errors"].Override(reply->frame_length_errors);
    }
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDDiagIO(zdm::Handle handle, const void* sent, uint32_t sent_size,
                                void* received, uint32_t received_size, uint32_t commands,
                                uint16_t iterations, uint32_t) {
  const ByteSpan frame = BytesAt(sent, sent_size);
  const Args args = {
      {"commands", commands}, {"iterations", iterations}, {"size", sent_size}, {"frame", frame}};
  return Serve(__func__, handle, args, [&](const Call&) {
    CopyOut(frame, received, received_size);
    return zdm::kOk;
  });
}

}  // namespace sim
