// A counter is its described value, less what a reset took away, plus a step for each earlier read
// that this process asked, whether the adapter answered it or a fault refused it: the counters run
// with the traffic, so what a read shows does not hang on whether another read was refused. The
// steps are the traffic that a monitor sees.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sim/call.h"
#include "sim/machine.h"
#include "zdm/types.h"

namespace sim {

using Counters = std::vector<uint64_t>;
using CounterKeys = std::vector<std::string>;

// For counters that go by their position: "0", "1" and so on.
CounterKeys NumberedKeys(size_t count);

// One set of counters, as the port with `state` sees it.
class CounterSet {
 public:
  CounterSet(Value spec, CounterKeys keys, const Store& state, std::string file)
      : spec_(std::move(spec)), keys_(std::move(keys)), state_(state), file_(std::move(file)) {}

  Counters Read() const;
  // A read that a fault refused: the counters move on as they would have for it.
  void Pass() const;
  void Reset() const { Reset(keys_); }
  void Reset(const CounterKeys& some) const;

 private:
  Counters Cleared() const;
  // For each counter, since its last reset.
  Counters& Reads() const;

  Value spec_;
  CounterKeys keys_;
  const Store& state_;
  std::string file_;
};

// Fills a reply: the first `narrow` counters in 32 bits, the rest in 64, then zeros.
zdm::Status Deliver(const Counters& counters, size_t narrow, void* buffer, size_t size);

// Serves a read of the counters that `set_of` finds for the call, or kMailboxError where it finds
// none; `deliver` answers with what they read. A read that a fault refuses moves them on too.
template <typename SetOf, typename Answer>
zdm::Status ServeCounterRead(const char* name, zdm::Handle handle, Args args, const SetOf& set_of,
                             const Answer& deliver) {
  return ServeCounters(
      name, handle, args,
      [&](const Call& call) {
        const std::optional<CounterSet> set = set_of(call);
        return set ? deliver(*set, set->Read()) : zdm::kMailboxError;
      },
      [&](const Call& call) {
        if (const std::optional<CounterSet> set = set_of(call)) set->Pass();
        return zdm::kOk;
      });
}

// Those of the port and of all its targets.
void ResetCongestionCounters(const Port& port);

}  // namespace sim
