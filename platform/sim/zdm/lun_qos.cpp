// LUN QoS is on unless a port has "lun_qos": false. Every level starts at 0. The fault word
// "corrupt" makes a read answer for another target.
#include "zdm/lun_qos.h"

#include "sim/call.h"

namespace sim {
namespace {

// The name holds the target's full WWN, and the file lies in the calling port's state, so two
// ports keep separate records for one target.
std::string FileOf(const zdm::Wwn& target) { return "lun_qos_" + HexText(target); }

}  // namespace

extern "C" zdm::Status ZDGetLunQosEnable(zdm::Handle handle, uint32_t, uint8_t* enabled) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    *enabled = call.port().spec["lun_qos"].Flag(true);
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDGetLunQos(zdm::Handle handle, uint32_t, zdm::LunQos* record) {
  // Copied first because the record is both question and answer: the body overwrites it whole.
  const zdm::Wwn target = record->target;
  return Serve(__func__, handle, {{"wwpn", target}}, [&](const Call& call) {
    if (!call.port().FindTarget({.id = target})) return zdm::kDeviceNotFound;
    *record = call.port().state.Get(FileOf(target), zdm::LunQos{.target = target});
    // Only the reply changes. The stored record stays as it was, so the next plain read names the
    // right target again.
    if (call.effect() == "corrupt") record->target.back() ^= 1;
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDSetLunQos(zdm::Handle handle, uint32_t, const zdm::LunQos* record,
                                   uint32_t count) {
  return Serve(__func__, handle, {{"wwpn", record->target}, {"count", count}},
               [&](const Call& call) {
                 const Port& port = call.port();
                 if (!port.FindTarget({.id = record->target})) return zdm::kDeviceNotFound;
                 // This keeps the copy below inside the levels. A count of 0 passes and changes no
                 // level.
                 if (count > zdm::kLunQosLevelCount) return zdm::kInvalidParameter;
                 // Starts from what is stored, so a call with a count of 2 replaces the first two
                 // levels and keeps the others.
                 zdm::LunQos stored =
                     port.state.Get(FileOf(record->target), zdm::LunQos{.target = record->target});
                 CopyOut(record->levels, stored.levels.data(), count);
                 port.state.Set(FileOf(record->target), stored);
                 return zdm::kOk;
               });
}

}  // namespace sim
