// The "events" of a port are all it ever raises; the box counts those that were taken.
#include "zdm/events.h"

#include "sim/call.h"

namespace sim {
namespace {

constexpr char kTakenFile[] = "events_taken";

// Enabling and disabling leave no mark in the box, so ZDGetAen hands out events whether or not
// they were enabled.
zdm::Status Accept(const char* name, zdm::Handle handle) {
  return Serve(name, handle, {}, [](const Call&) { return zdm::kOk; });
}

}  // namespace

extern "C" zdm::Status ZDEnableAen(zdm::Handle handle) { return Accept(__func__, handle); }

extern "C" zdm::Status ZDDisableAen(zdm::Handle handle) { return Accept(__func__, handle); }

extern "C" zdm::Status ZDGetAen(zdm::Handle handle, zdm::Event* events, uint32_t size,
                                uint32_t* count) {
  return Serve(__func__, handle, {}, [&](const Call& call) {
    const Port& port = call.port();
    const std::vector<Value> raised = port.spec["events"].Items();
    std::vector<zdm::Event> queued;
    // The saved number is an index into "events": with three listed and two taken, only the third
    // is queued.
    for (size_t at = port.state.Number(kTakenFile); at < raised.size(); ++at) {
      queued.push_back({.code = static_cast<uint32_t>(raised[at].Number())});
    }
    // The total is saved, not added up, so the next call starts behind the last event and gets
    // nothing until the list grows.
    if (!queued.empty()) port.state.SaveNumber(kTakenFile, raised.size());
    CopyOut(BytesAt(queued.data(), queued.size() * sizeof(zdm::Event)), events, size);
    *count = queued.size();
    return zdm::kOk;
  });
}

}  // namespace sim
