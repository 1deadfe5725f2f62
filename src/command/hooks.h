// The only way by which a lower folder calls a higher one.
#pragma once

namespace kavu {

// The moments at which features let go of what they hold.
enum class HookEvent {
  kCommandReset,       // a command line begins: request lists and settings start afresh
  kParseError,         // a command line was refused: its requests will not be consumed
  kDeviceListRelease,  // the ports are going away, and with them whatever refers to them
  kFabricRescan,       // the fabric view is dropped and, when scanning is on, built again
};

// Enters a callback in the table when the library is loaded. Define one beside the state that it
// serves:
//   const Hook reset_requests(HookEvent::kCommandReset, [] { requests = {}; });
class Hook {
 public:
  Hook(HookEvent event, void (*callback)());
};

// Calls the callbacks of an event. Their order is unspecified, so none may rely on another.
void RunHooks(HookEvent event);

}  // namespace kavu
