// The commands of the driver's congestion management.
#pragma once

#include "zdm/types.h"

namespace zdm {

// Values of ScmRequest::command. The two resets may be combined.
inline constexpr uint8_t kScmResetStatistics = 1;
inline constexpr uint8_t kScmResetStatisticsV2 = 2;
inline constexpr uint8_t kScmSetProfile = 4;
inline constexpr uint8_t kScmGetProfile = 8;

struct ScmRequest {
  uint8_t command = 0;
  uint8_t profile_control = 0;  // these two are also the answer to kScmGetProfile
  uint8_t profile_policy = 0;
  Reserved<21> reserved{};
};
static_assert(sizeof(ScmRequest) == 24);

}  // namespace zdm

extern "C" zdm::Status ZDSendSCMMgmt(zdm::Handle handle, uint32_t port, zdm::ScmRequest* request);
