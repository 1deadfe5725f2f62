// Whether a diagnostic test or a monitor is running, and how it is asked to stop.
#pragma once

#include <atomic>

namespace kavu {

enum class DiagState { kIdle = 0, kStopRequested = 1, kRunning = 2, kDone = 3 };

// A termination signal changes it from another thread.
inline std::atomic<DiagState> g_DiagState{DiagState::kIdle};

}  // namespace kavu
