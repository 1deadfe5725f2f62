// "smart_san": the state that the driver starts with.
#include "zdm/smart_san.h"

#include "sim/call.h"

namespace sim {
namespace {

// Names both the key in the machine's description and the number in its state.
constexpr char kKey[] = "smart_san";

zdm::Status Switch(const char* name, zdm::Handle handle, uint8_t state) {
  return Serve(name, handle, {}, [&](const Call& call) {
    // Kept by the machine, not the port, so a switch through one handle shows through the handles
    // of all its ports.
    call.machine().state.SaveNumber(kKey, state);
    return zdm::kOk;
  });
}

}  // namespace

extern "C" zdm::Status ZDGetSmartSANStatusFC(zdm::Handle handle, uint32_t, uint8_t* state) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    // The last switch wins, then the description, then off.
    const Machine& machine = call.machine();
    *state = machine.state.Number(kKey, machine.spec[kKey].Number(zdm::kSmartSanOff));
    return zdm::kOk;
  });
}

extern "C" zdm::Status ZDEnableSmartSANFC(zdm::Handle handle, uint32_t) {
  return Switch(__func__, handle, zdm::kSmartSanOn);
}

extern "C" zdm::Status ZDDisableSmartSANFC(zdm::Handle handle, uint32_t) {
  return Switch(__func__, handle, zdm::kSmartSanOff);
}

}  // namespace sim
