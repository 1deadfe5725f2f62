// The checks of a requested parameter value against a port. For use by user_changes.cpp.
#pragma once

#include <cstdint>

#include "nvram/parameters.h"
#include "report/outcome.h"

namespace kavu {

struct ChangeRequest {
  const DeviceRecord& port;
  const HBAParamsRecord& record;  // with the earlier rows of the table already applied
  const char* name;
  uint32_t value;
};

struct ChangeVerdict {
  enum Action { kApply, kIgnore, kRefuseAndGoOn, kRefuseAndEnd };

  Action action = kApply;
  Outcome refusal = {};
};

using ChangeCheck = ChangeVerdict (*)(const ChangeRequest& request);

// The refusals that most rows use: 60, and 65 in two degrees.
ChangeVerdict InvalidChange(const ChangeRequest& request);
ChangeVerdict ForbiddenChange(const ChangeRequest& request);
ChangeVerdict SkippedChange(const ChangeRequest& request);

ChangeVerdict CheckDataRate(const ChangeRequest& request);
ChangeVerdict CheckConnectionOption(const ChangeRequest& request);
ChangeVerdict CheckHardLoopId(const ChangeRequest& request);
ChangeVerdict CheckFrameSize(const ChangeRequest& request);
ChangeVerdict CheckExtendedLogging(const ChangeRequest& request);
ChangeVerdict CheckInterruptDelay(const ChangeRequest& request);
ChangeVerdict CheckVirtualLane(const ChangeRequest& request);

}  // namespace kavu
