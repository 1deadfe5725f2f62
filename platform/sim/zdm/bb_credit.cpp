// Credit recovery follows the FC board config at once, without the reboot that a real card needs.
// "bbcr": "peer" is the least BB_SC_N that the other end takes; a "reason" keeps recovery offline.
#include "zdm/bb_credit.h"

#include "sim/call.h"
#include "sim/flash.h"

namespace sim {
namespace {

constexpr size_t kFirstPortByte = 0x332;
constexpr size_t kPortSpacing = 960;
constexpr uint8_t kLinkDown = 5;

}  // namespace

extern "C" zdm::Status ZDGetBBCRData(zdm::Handle handle, uint32_t, zdm::BBCRPortData* data,
                                     uint32_t) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    if (call.card().chip.family < Family::kFenno) return zdm::kNotSupported;
    const Port& port = call.port().physical();
    const Value spec = port.spec["bbcr"];
    const Flash flash(port);
    const size_t offset = kFirstPortByte + (port.number - 1) * kPortSpacing;
    const uint8_t byte =
        flash.Read(flash.ActiveCopy(zdm::region::kFcBoardConfig), offset + 1).back();

    *data = {};
    data->enabled = byte >> 3 & 1;
    data->configured = byte >> 4;
    data->offline_reason = spec["reason"].Number(port.online ? 0 : kLinkDown);
    if (data->enabled && port.online && !spec["reason"]) {
      data->state = zdm::kBbcrStateOnline;
      data->negotiated = std::max<uint64_t>(data->configured, spec["peer"].Number());
    }
    return zdm::kOk;
  });
}

}  // namespace sim
