// The congestion profile in force is that of NVRAM until another is set.
#include "zdm/congestion_control.h"

#include "sim/call.h"
#include "sim/counters.h"
#include "sim/nvram.h"
#include "zdm/nvram.h"

namespace sim {
namespace {

constexpr char kProfileFile[] = "congestion_profile";

zdm::ScmRequest ProfileInForce(const Port& port) {
  zdm::ScmRequest stored;
  stored.profile_control = NvramVariable(port, zdm::variable::kCongestionProfileControl);
  stored.profile_policy = NvramVariable(port, zdm::variable::kCongestionProfilePolicy);
  return port.state.Get(kProfileFile, stored);
}

// A profile set to what NVRAM holds leaves NVRAM's in force again, so that a profile put back is
// the one that held before.
void SetProfile(const Port& port, const zdm::ScmRequest& request) {
  port.state.Remove(kProfileFile);
  const zdm::ScmRequest stored = ProfileInForce(port);
  if (stored.profile_control != request.profile_control ||
      stored.profile_policy != request.profile_policy)
    port.state.Set(kProfileFile, request);
}

}  // namespace

extern "C" zdm::Status ZDSendSCMMgmt(zdm::Handle handle, uint32_t, zdm::ScmRequest* request) {
  const Args args = {{"command", request->command},
                     {"control", request->profile_control},
                     {"policy", request->profile_policy}};
  return Serve(__func__, handle, args, [&](const Call& call) {
    if (request->command & (zdm::kScmResetStatistics | zdm::kScmResetStatisticsV2)) {
      ResetCongestionCounters(call.port());
    }
    if (request->command & zdm::kScmSetProfile) SetProfile(call.port(), *request);
    if (request->command & zdm::kScmGetProfile) {
      const zdm::ScmRequest profile = ProfileInForce(call.port());
      request->profile_control = profile.profile_control;
      request->profile_policy = profile.profile_policy;
    }
    return zdm::kOk;
  });
}

}  // namespace sim
