// The speed toward each target. It starts as the target's "link_speed", a code such as "0x16", or
// else as the speed of the port's chip. The fault word "corrupt" keeps a set speed with its lowest
// bit changed.
#include "zdm/link_speed.h"

#include "sim/call.h"

namespace sim {
namespace {

std::string FileOf(const Target& target) { return "link_speed_" + HexText(target.port_name); }

}  // namespace

extern "C" zdm::Status ZDGetTargetTLVQLinkSpeed(zdm::Handle handle, uint32_t,
                                                const zdm::PortAddress* address, uint32_t* code) {
  return Serve(__func__, handle, {{"wwpn", address->id}}, [&](const Call& call) {
    const Target* target = call.port().FindTarget(*address);
    if (!target) return zdm::kDeviceNotFound;
    *code = call.port().state.Number(FileOf(*target),
                                     target->spec["link_speed"].Number(call.card().chip.speed));
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDSetTargetTLVQLinkSpeed(zdm::Handle handle, uint32_t, uint32_t count,
                                                const zdm::PortAddress* addresses, uint32_t code) {
  const zdm::Wwn first = count > 0 ? addresses->id : zdm::Wwn{};
  return Serve(__func__, handle, {{"wwpn", first}, Hex("code", code)}, [&](const Call& call) {
    for (uint32_t index = 0; index < count; ++index) {
      const Target* target = call.port().FindTarget(addresses[index]);
      if (!target) return zdm::kDeviceNotFound;
      const uint32_t damage = call.effect() == "corrupt" ? 1 : 0;
      call.port().state.SaveNumber(FileOf(*target), code ^ damage);
    }
    return zdm::kOk;
  });
}

}  // namespace sim
