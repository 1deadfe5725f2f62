// The way into the simulator. Every device call is one statement:
//
//   extern "C" zdm::Status ZDUpdateBeaconControl(zdm::Handle handle, uint32_t state) {
//     return Serve(__func__, handle, {Hex("state", state)}, [&](const Call& call) {
//       call.port().state.SaveNumber("beacon", state);
//       return zdm::kOk;
//     });
//   }
//
// Serve takes the lock, checks the handle, applies the fault rules and writes the call log.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "sim/machine.h"
#include "zdm/status.h"

namespace sim {

// An argument as the call log shows it and as fault rules select on it.
struct Arg {
  enum class Form { kDecimal, kHex, kBytes, kText };

  Arg(const char* name, uint64_t number, Form form = Form::kDecimal)
      : name(name), form(form), number(number) {}
  Arg(const char* name, ByteSpan bytes) : name(name), form(Form::kBytes), bytes(bytes) {}
  Arg(const char* name, std::string_view text)
      : name(name), form(Form::kText), bytes(BytesOf(text)) {}

  std::string Text() const;

  const char* name;
  Form form;
  uint64_t number = 0;
  ByteSpan bytes;
};
using Args = std::initializer_list<Arg>;

inline Arg Hex(const char* name, uint64_t number) { return {name, number, Arg::Form::kHex}; }

// What the body of a call works with.
class Call {
 public:
  Call(const Machine& machine, const Port* port, std::string_view effect)
      : machine_(machine), port_(port), effect_(effect) {}

  const Machine& machine() const { return machine_; }
  // Only in a call that has a handle.
  const Port& port() const { return *port_; }
  const Card& card() const { return *port_->card; }
  // The misbehaviour that a fault rule asks of this call, such as "corrupt"; usually none.
  std::string_view effect() const { return effect_; }

 private:
  const Machine& machine_;
  const Port* port_;
  std::string_view effect_;
};

// A reference to the lambda that is the body of a call.
class Body {
 public:
  template <typename Lambda>
  Body(const Lambda& lambda)
      : lambda_(&lambda), run_([](const void* object, const Call& call) -> zdm::Status {
          return (*static_cast<const Lambda*>(object))(call);
        }) {}

  zdm::Status operator()(const Call& call) const { return run_(lambda_, call); }

 private:
  const void* lambda_;
  zdm::Status (*run_)(const void*, const Call&);
};

// A call on an open port. Calls whose name begins with "HBA_" take the handles of that API, and
// fail with its statuses.
zdm::Status Serve(const char* name, zdm::Handle handle, Args args, Body body);
// A call without a handle.
zdm::Status Serve(const char* name, Args args, Body body);
// Serve for calls that come by the thousand: it does not look for changes of the description.
zdm::Status ServeQuickly(const char* name, zdm::Handle handle, Args args, Body body);
// Serve for a read of counters that run with the traffic: `refused` runs instead of `body` for a
// call that a fault refuses, so that a refused read moves them on as an answered one does.
zdm::Status ServeCounters(const char* name, zdm::Handle handle, Args args, Body body, Body refused);

enum class Api { kZdm, kHba };

// For use inside a body. A handle is never given out twice, and never equals an instance.
zdm::Handle OpenHandle(Api api, const Port& port);
void CloseHandle(zdm::Handle handle);

}  // namespace sim
