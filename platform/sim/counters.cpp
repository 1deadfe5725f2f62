#include "sim/counters.h"

#include <algorithm>
#include <map>

#include "zdm/status.h"

namespace sim {

CounterKeys NumberedKeys(size_t count) {
  CounterKeys keys;
  for (size_t index = 0; index < count; ++index) keys.push_back(std::to_string(index));
  return keys;
}

Counters CounterSet::Read() const {
  Counters counters = Cleared();
  Counters& reads = Reads();
  const Value steps = spec_["step"];
  for (size_t at = 0; at < counters.size(); ++at) {
    const uint64_t described = spec_[keys_[at]].Number();
    counters[at] = described - std::min(described, counters[at]);
    counters[at] += reads[at]++ * steps[keys_[at]].Number();
  }
  return counters;
}

void CounterSet::Pass() const {
  for (uint64_t& reads : Reads()) ++reads;
}

void CounterSet::Reset(const CounterKeys& some) const {
  Counters cleared = Cleared();
  for (size_t at = 0; at < keys_.size(); ++at) {
    if (std::find(some.begin(), some.end(), keys_[at]) == some.end()) continue;
    cleared[at] = spec_[keys_[at]].Number();
    Reads()[at] = 0;
  }
  state_.SaveList(file_, cleared);
}

Counters CounterSet::Cleared() const {
  Counters cleared = state_.List<uint64_t>(file_).value_or(Counters());
  cleared.resize(keys_.size());
  return cleared;
}

Counters& CounterSet::Reads() const {
  static auto& reads = *new std::map<std::string, Counters>;
  return reads.try_emplace(state_.Path(file_), keys_.size()).first->second;
}

zdm::Status Deliver(const Counters& counters, size_t narrow, void* buffer, size_t size) {
  Bytes bytes;
  for (size_t at = 0; at < counters.size(); ++at) {
    PutLittle(bytes, bytes.size(), at < narrow ? 4 : 8, counters[at]);
  }
  bytes.resize(size);
  CopyOut(bytes, buffer, size);
  return zdm::kOk;
}

}  // namespace sim
