// How a running test or monitor is stopped from the keyboard, and gives the terminal back.
#pragma once

#include <functional>
#include <optional>

#include "command/test_state.h"
#include "frame/terminal.h"

namespace kavu {

// What PollKey gives in the menus once standard input has ended, to a run that only a key ends.
inline constexpr int kInputEnded = -1;

// The key that is waiting, if one is; whatever was typed behind it is dropped. The end of standard
// input is no key, except in the menus to an `endless` run, which nothing else could then stop.
// Leaves the terminal in character mode, so hold a TerminalGuard.
std::optional<int> PollKey(bool endless = false);

// Whether the running test is to end. A termination signal moves the state straight on to kDone.
inline bool IsStopRequested() {
  const DiagState state = g_DiagState;
  return state == DiagState::kStopRequested || state == DiagState::kDone;
}

// Turns line editing and echo back on when the scope ends.
class [[nodiscard]] TerminalGuard {
 public:
  TerminalGuard() = default;
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;
  ~TerminalGuard() { RestoreLineInput(); }
};

// Runs `body` on the worker thread and waits for its end, with the terminal's settings saved and
// restored around it. `name` starts the trace lines. False when the thread could not be started.
bool RunOnWorkerThread(const char* name, std::function<void()> body);

}  // namespace kavu
