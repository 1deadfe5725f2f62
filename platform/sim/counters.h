// A counter is its described value, less what a reset took away, plus a step for each earlier read
// by this process. The steps are the traffic that a monitor sees.
#pragma once

#include <string>
#include <vector>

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

// Those of the port and of all its targets.
void ResetCongestionCounters(const Port& port);

}  // namespace sim
