/*
 * Decides whether an aspect of a port is locked and reports the adapter's lockdown state, both
 * from the port's "lockdown" keys. On chips before Fenno nothing counts as locked, and the query
 * returns kNotSupported.
 */
#include "zdm/lockdown.h"

#include "sim/call.h"
#include "sim/lockdown.h"

namespace sim {

bool IsLockedDown(const Port& port, std::string_view aspect) {
  // Bit 0 or bit 3 is enough to lock an aspect: 8 locks it, 2 does not.
  constexpr uint64_t kGlobalOrDriver = 1U << 0 | 1U << 3;
  return port.card->chip.family >= Family::kFenno &&
         (port.spec["lockdown"][aspect].Number() & kGlobalOrDriver) != 0;
}

extern "C" zdm::Status ZDGetAdapterLockdownState(zdm::Handle handle, uint32_t,
                                                 zdm::LockdownState* state) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    if (call.card().chip.family < Family::kFenno) return zdm::kNotSupported;
    *state = {.signature = 0x4B434F4C,  // "LOCK"
              .support = zdm::kLockdownConfig | zdm::kLockdownFirmwareUpdate | zdm::kLockdownMpi,
              .firmware_support = 1};
    const Value lockdown = call.port().spec["lockdown"];
    lockdown["config"].Override(state->config_disable);
    lockdown["firmware_update"].Override(state->firmware_update_disable);
    lockdown["mpi"].Override(state->mpi_disable);
    lockdown["support"].Override(state->support);
    lockdown["firmware_support"].Override(state->firmware_support);
    // The state is filled in even when the result is kLockedDown, so a caller can still read it.
    return IsLockedDown(call.port(), "firmware_update") ? zdm::kLockedDown : zdm::kOk;
  });
}

}  // namespace sim
