// "fce_trace_length": the length that the port reports; "serdes_text": its tuning.
#include "zdm/firmware_trace.h"

#include <numeric>

#include "sim/call.h"

namespace sim {

// The trace's bytes count up from zero.
extern "C" zdm::Status ZDGetTraceBuffer(zdm::Handle handle, void* buffer, uint32_t* size) {
  return Serve(__func__, handle, {{"size", *size}}, [&](const Call& call) {
    const uint32_t length = call.port().spec["fce_trace_length"].Number(0x10000);
    std::iota(static_cast<uint8_t*>(buffer),
              static_cast<uint8_t*>(buffer) + std::min(length, *size), uint8_t{0});
    *size = length;
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDReadSerdesParams(zdm::Handle handle, char* text, uint32_t size) {
  return Serve(__func__, handle, {{"size", size}}, [&](const Call& call) {
    const std::string tuning = call.port().spec["serdes_text"].Text("swing=5 emphasis=2 gain=7");
    CopyOut(BytesAt(tuning.c_str(), tuning.size() + 1), text, size);
    return zdm::kOk;
  });
}

}  // namespace sim
