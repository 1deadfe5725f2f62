#pragma once

#include <utility>

namespace kavu {

// Runs an action on every way out of a scope:
//   const ScopeGuard close([&] { ZDCloseDevice(handle); });
template <typename Action>
class [[nodiscard]] ScopeGuard {
 public:
  explicit ScopeGuard(Action action) : action_(std::move(action)) {}
  ScopeGuard(const ScopeGuard&) = delete;
  ScopeGuard& operator=(const ScopeGuard&) = delete;
  ~ScopeGuard() {
    if (armed_) action_();
  }

  // For an undo step that is no longer wanted once the work has succeeded.
  void Dismiss() { armed_ = false; }

 private:
  Action action_;
  bool armed_ = true;
};

}  // namespace kavu
