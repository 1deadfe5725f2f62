#include "command/hooks.h"

#include <vector>

namespace kavu {
namespace {

struct Registration {
  HookEvent event;
  void (*callback)();
};

// Made on first use, since hooks are entered during static initialisation, and never destroyed,
// since a host may clean up from an exit handler.
std::vector<Registration>& Registrations() {
  static auto* const registrations = new std::vector<Registration>;
  return *registrations;
}

}  // namespace

Hook::Hook(HookEvent event, void (*callback)()) { Registrations().push_back({event, callback}); }

void RunHooks(HookEvent event) {
  for (const Registration& registration : Registrations()) {
    if (registration.event == event) registration.callback();
  }
}

}  // namespace kavu
