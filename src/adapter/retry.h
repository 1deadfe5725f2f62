// Repeats a device call while the adapter is not ready for it.
#pragma once

#include "frame/clock.h"
#include "zdm/status.h"

namespace kavu {

// Whether a flash call was answered with "an MPI or chip reset is in progress".
constexpr bool IsResetInProgress(zdm::Status status) {
  return status == zdm::kBusy || status == zdm::kFailed;
}

struct RetryPolicy {
  int tries;
  unsigned pause_seconds;
  bool (*retried)(zdm::Status) = IsResetInProgress;
};

inline constexpr RetryPolicy kFlashReadRetries = {.tries = 30, .pause_seconds = 1};
inline constexpr RetryPolicy kFlashWriteRetries = {.tries = 30, .pause_seconds = 10};

// Runs `call` until its status is not one to retry or the tries are used up, and returns that
// status. Every retried status, the last one too, goes to `waiting` and is followed by the pause.
template <typename Call, typename Waiting>
zdm::Status CallWithRetries(const RetryPolicy& policy, Call call, Waiting waiting) {
  zdm::Status status = zdm::kOk;
  for (int attempt = 0; attempt < policy.tries; ++attempt) {
    status = call();
    if (!policy.retried(status)) break;
    waiting(status);
    OSSSleep(policy.pause_seconds);
  }
  return status;
}

}  // namespace kavu
