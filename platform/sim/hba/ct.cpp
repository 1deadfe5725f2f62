#include "hbaapi/ct.h"

#include "sim/fabric.h"

namespace sim {
namespace {

hba::Status PassThrough(const char* name, hba::Handle handle, const hba::Wwn* port_name,
                        ByteSpan request, void* response, uint32_t& response_size) {
  const Args args = {Hex("command", CtCommandCode(request)), {"request", request}};
  return Serve(name, handle, args, [&](const Call& call) {
    if (port_name && *port_name != call.port().port_name) return hba::kIllegalWwn;
    if (!call.port().online) return hba::kError;
    response_size = CopyOut(AnswerCtRequest(call, request), response, response_size);
    return hba::kOk;
  });
}

}  // namespace

extern "C" hba::Status HBA_SendCTPassThru(hba::Handle handle, const void* request,
                                          uint32_t request_size, void* response,
                                          uint32_t response_size) {
  return PassThrough(__func__, handle, nullptr, BytesAt(request, request_size), response,
                     response_size);
}

extern "C" hba::Status HBA_SendCTPassThruV2(hba::Handle handle, hba::Wwn port_name,
                                            const void* request, uint32_t request_size,
                                            void* response, uint32_t* response_size) {
  return PassThrough(__func__, handle, &port_name, BytesAt(request, request_size), response,
                     *response_size);
}

}  // namespace sim
