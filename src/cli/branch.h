// A row of the dispatch table: what runs for one command flag.
#pragma once

#include <span>
#include <type_traits>

#include "cli/command_word.h"
#include "command/operation.h"
#include "frame/status.h"

namespace kavu {

struct DeviceRecord;

// A handler, or a guard. A guard returns 0 to go on; else it has reported, and gives the result.
using Call = int (*)();

// The same for one port: a function or a lambda that takes the record, const or not.
class PortCall {
 public:
  constexpr PortCall() = default;
  template <typename Function>
  constexpr PortCall(Function function) {
    if constexpr (std::is_convertible_v<Function, decltype(changing_)>) {
      changing_ = function;
    } else {
      reading_ = function;
    }
  }

  explicit operator bool() const { return changing_ || reading_; }
  int operator()(DeviceRecord& port) const { return changing_ ? changing_(port) : reading_(port); }

 private:
  int (*changing_)(DeviceRecord&) = nullptr;
  int (*reading_)(const DeviceRecord&) = nullptr;
};

// Refusals. Each prints its text, or a status document, and returns its result.
int RefuseOperation();           // 136 "This feature is not available or disabled!"
int RefuseForSelectedAdapter();  // 136 "This feature is not supported with selected HBA!"
int RefuseUnsupportedOption();   // 136 "Unsupported command line option!"
int RefuseWithoutAdapter();      // 130 "Please specify the HBA instance or WWPN number!"
int RefuseDriver();              // 120 "Feature is unsupported with current driver!"
int RefuseOs();                  // 122 "This feature is not supported with current OS!"
int RefuseModel(const DeviceRecord& port);        // 121, with instance and model
int RefuseModelByName(const DeviceRecord& port);  // 121, with port name and model
// This prints nothing.
inline int EndUnhandled() { return kBadCommandLine; }  // 134

// Guards.
int NeedsStandardDriver();  // 120 for the sysfs, the ioctl module and the VMware driver
int NeedsNoIoctlDriver();   // 120 for the ioctl module driver
int NeedsNoVmwareDriver();  // 122 for the VMware driver
int NeedsPhysicalPort(const DeviceRecord& port);  // 286 for a virtual port

// One of the things that a command can do.
struct Action {
  Operation operation = Operation::kNone;  // kNone fits any operation
  Flag when = nullptr;                     // a further flag that must be set
  PortCall guard = {};                     // after those of the branch
  PortCall port = {};
  Call all = nullptr;  // for "all"; without one, that of the branch
  Call run = nullptr;  // in place of `port`: nothing is looked up, no port guard runs
};

// The dispatcher runs `needs`, then picks the first action that fits, or with no actions the
// branch's own calls. For "all" it calls `all`. Otherwise it looks up the port that the user named
// ("Adapter not found!", 8, also for an "all" that has no call), runs the guards and calls `port`.
struct Branch {
  Flag flag;
  Call needs = nullptr;
  PortCall guards[2] = {};
  PortCall port = {};
  Call all = nullptr;
  Call run = nullptr;
  std::span<const Action> actions = {};
  Call otherwise = RefuseOperation;  // when no action fits; after the lookup and the guards
  bool otherwise_needs_port = true;  // false: before them
  void (*release)() = nullptr;       // at the end, whatever happened
  // The result in place of a device's status, which is never a command's.
  int failure = kDeviceCallFailed;
};

// For a `run` with a sequence of its own: the port that the user named. Null, after the failure
// has been reported, when there is none; the result is then 8.
DeviceRecord* SelectPortOrReport();

}  // namespace kavu
