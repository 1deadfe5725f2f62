// The loop that all monitors share: a pass, a look at the keyboard, a pause.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>

#include "diag/settings_table.h"
#include "frame/clock.h"
#include "frame/settings.h"
#include "xml/adapter_element.h"

namespace kavu {

struct Schedule {
  unsigned passes = 0;  // 0: until stopped
  unsigned seconds = 0;
};

// AutoPoll, at most 256, and SetRate. A negative one stands for its default.
inline constexpr unsigned kDefaultPollSeconds = 5;
Schedule ReadSchedule(const SettingsTable& settings, unsigned seconds = kDefaultPollSeconds);

// Which passes of a counted run are followed by a pause. In an endless run all are.
enum class Pause { kNotAfterFirst, kNotAfterLast, kUnlessSinglePass };

enum class Next { kGoOn, kStop };

struct Monitor {
  Schedule schedule;
  Pause pause = Pause::kNotAfterFirst;
  bool key_skips_pause = true;  // of a counted run; in an endless one it always does
  std::optional<int> abort_key = GetAsciiAbortConfigKey().code;
  std::function<Next()> pass;
  std::function<Next(int key)> on_key;  // for the other keys, if they mean anything
};

// Runs the passes and gives the terminal back.
void RunMonitor(const Monitor& monitor);

// Runs `monitor` on the worker thread and returns its result; -1 when the thread does not start.
int RunMonitorThread(const char* name, const std::function<int()>& monitor);

// What stands around a monitor's samples: nothing in text mode.
xml::Framing MonitorFraming();

// "02:05:09 PM".
std::string ClockTimeText(std::time_t when = CurrentTime());

// The line above and below a monitor's keyboard shortcuts.
inline constexpr size_t kShortcutRuleWidth = 41;

}  // namespace kavu
