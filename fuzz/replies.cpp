#include "replies.h"

#include <dlfcn.h>

#include <algorithm>

#include "hbaapi/ct.h"
#include "zdm/ct.h"
#include "zdm/tolva.h"

namespace kavu::fuzz {
namespace {

ByteView edits;

void Spoil(void* bytes, size_t size) {
  constexpr size_t kEditSize = 3;
  const ByteWriter reply(static_cast<uint8_t*>(bytes), size);
  while (const auto edit = edits.Slice(0, kEditSize)) {
    edits = edits.Clip(kEditSize);
    const uint8_t bits = *edit->U8(2);
    if (bits == 0 || reply.empty()) return;
    const size_t offset = *edit->U16(0) % size;
    reply.PutU8(offset, *reply.U8(offset) ^ bits);
  }
}

// The simulator's function that `ours` stands before.
template <typename Function>
Function* Simulated(Function& /*ours*/, const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

void SpoilReplies(ByteView damage) { edits = damage; }

}  // namespace kavu::fuzz

using kavu::fuzz::Simulated;
using kavu::fuzz::Spoil;

zdm::Status ZDSendCTPassThru(zdm::Handle handle, const void* request, uint32_t request_size,
                             void* response, uint32_t response_size) {
  const zdm::Status status =
      Simulated(ZDSendCTPassThru, __func__)(handle, request, request_size, response, response_size);
  Spoil(response, response_size);
  return status;
}

hba::Status HBA_SendCTPassThruV2(hba::Handle handle, hba::Wwn port_name, const void* request,
                                 uint32_t request_size, void* response, uint32_t* response_size) {
  const uint32_t room = *response_size;
  const hba::Status status = Simulated(HBA_SendCTPassThruV2, __func__)(
      handle, port_name, request, request_size, response, response_size);
  Spoil(response, room);
  Spoil(response_size, sizeof *response_size);
  return status;
}

zdm::Status ZDTolvaMgt(zdm::Handle handle, zdm::TolvaCommand command,
                       zdm::TolvaMgtRequest* request) {
  const bool asks = command == zdm::TolvaCommand::kManage &&
                    request->manage.operation == zdm::TolvaAccess::kGetInfo;
  const uint32_t room = asks ? request->manage.size : 0;
  const zdm::Status status = Simulated(ZDTolvaMgt, __func__)(handle, command, request);
  if (asks) {
    Spoil(request->manage.data, std::min(room, request->manage.size));
    Spoil(&request->manage.size, sizeof request->manage.size);
  }
  return status;
}
