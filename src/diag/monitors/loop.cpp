#include "diag/monitors/loop.h"

#include <algorithm>
#include <cstdint>

#include "command/state.h"
#include "diag/monitors/settings.h"
#include "diag/stop_control.h"
#include "frame/console.h"
#include "frame/format.h"

namespace kavu {
namespace {

constexpr int kDefaultPasses = 10;
constexpr int kMaxPasses = 256;
constexpr int kThreadNotStarted = -1;

bool PausesAfter(const Monitor& monitor, unsigned pass, bool last, bool key) {
  if (monitor.schedule.passes == 0) return !key;
  if (key && monitor.key_skips_pause) return false;
  switch (monitor.pause) {
    case Pause::kNotAfterFirst:
      return pass > 1;
    case Pause::kNotAfterLast:
      return !last;
    default:
      return monitor.schedule.passes > 1;
  }
}

Next HandleKey(const Monitor& monitor, int key) {
  if (key == kInputEnded) return Next::kStop;
  Trace("ASCII Key No: %d\n", key);
  if (monitor.abort_key && static_cast<uint8_t>(key) == static_cast<uint8_t>(*monitor.abort_key)) {
    return Next::kStop;
  }
  return monitor.on_key ? monitor.on_key(key) : Next::kGoOn;
}

// Returns the number of passes.
unsigned RunPasses(const Monitor& monitor) {
  for (unsigned pass = 1;; ++pass) {
    if (monitor.pass() == Next::kStop) return pass;
    bool last = pass == monitor.schedule.passes;
    const std::optional<int> key = PollKey(monitor.schedule.passes == 0);
    if (key && HandleKey(monitor, *key) == Next::kStop) last = true;
    if (PausesAfter(monitor, pass, last, key.has_value())) OSSSleep(monitor.schedule.seconds);
    if (last) return pass;
  }
}

}  // namespace

Schedule ReadSchedule(const SettingsTable& settings, unsigned seconds) {
  const int passes = settings.Number(kAutoPoll);
  const int rate = settings.Number(kSetRate);
  return {
      .passes = static_cast<unsigned>(passes < 0 ? kDefaultPasses : std::min(passes, kMaxPasses)),
      .seconds = rate < 0 ? seconds : static_cast<unsigned>(rate)};
}

void RunMonitor(const Monitor& monitor) {
  const TerminalGuard terminal;
  const std::time_t start = CurrentTime();
  const unsigned passes = RunPasses(monitor);
  Trace("Finished %d iterations in %.0f second(s)...", static_cast<int>(passes),
        std::difftime(CurrentTime(), start));
}

int RunMonitorThread(const char* name, const std::function<int()>& monitor) {
  int result = kThreadNotStarted;
  RunOnWorkerThread(name, [&] { result = monitor(); });
  return result;
}

xml::Framing MonitorFraming() {
  return {.document = output.bXmlOutPut && !command.bAllInformation, .adapter = output.bXmlOutPut};
}

// Not "%p", which follows the host's locale.
std::string ClockTimeText(std::time_t when) {
  const bool afternoon = LocalTimeText("%H", when) >= "12";
  return LocalTimeText("%I:%M:%S", when) + (afternoon ? " PM" : " AM");
}

}  // namespace kavu
