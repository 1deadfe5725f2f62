// A transceiver keeps the last file that was loaded into it as "sfp_firmware".
//
//   "sfp": {"load_error": "0x3C", "load_stage": 5}
//
// makes every load fail with these mailbox words.
#include "zdm/sfp_firmware.h"

#include "sim/call.h"

namespace sim {

extern "C" zdm::Status ZDLoadSFPFirmware(zdm::Handle handle, uint32_t, const void* file,
                                         uint32_t size, uint16_t option, zdm::SfpLoadReply* reply) {
  return Serve(__func__, handle, {{"size", size}, Hex("option", option)}, [&](const Call& call) {
    const Port& port = call.port().physical();
    const Value module = port.spec["sfp"];
    reply->error =
        module["present"].Flag(true) ? module["load_error"].Number() : zdm::kSfpLoadNoModule;
    reply->stage = module["load_stage"].Number();
    if (reply->error != 0) return zdm::kMailboxError;
    port.state.Save("sfp_firmware", BytesAt(file, size));
    return zdm::kOk;
  });
}

}  // namespace sim
