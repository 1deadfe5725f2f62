#include "adapter/events/poller.h"

#include <pthread.h>

#include <atomic>
#include <ctime>

#include "adapter/events/passes.h"
#include "frame/clock.h"
#include "frame/console.h"
#include "frame/os.h"
#include "frame/process.h"
#include "frame/terminal.h"
#include "frame/threads.h"
#include "inventory/core_state.h"
#include "inventory/discovery.h"
#include "inventory/host.h"
#include "inventory/lifecycle.h"

namespace kavu {
namespace {

// Once this many seconds have gone by since a pass, the targets' beacons blink at every turn.
constexpr int kBeaconDelay = 5;

constexpr unsigned kSecondsBetweenTurns = 1;

// Read and set by other threads.
std::atomic<bool> rebuild_forced = false;
std::atomic<bool> configuration_changed = false;

// When the passes of a loop are due.
struct Schedule {
  int interval;
  std::time_t now = 0;
  std::time_t last_pass = 0;
  bool first_turn = true;  // its pass only learns the state of things

  bool BeaconsAreDue() const { return now - last_pass > kBeaconDelay; }
  // Whether a pass is to be made, which is then taken as made.
  bool BeginPass(bool forced) {
    if (!forced && now - last_pass <= interval) return false;
    last_pass = now;
    return true;
  }
};

// Calls `turn` once a second until the polling flag is cleared. The lists are free in between.
template <typename Turn>
void Poll(Turn turn) {
  for (Schedule schedule = {CoreGetPollingInterval()};; schedule.first_turn = false) {
    {
      const DeviceListLock lock;
      if (!OSSContinueCorePollingLoop()) return;
      schedule.now = CurrentTime();
      turn(schedule);
    }
    OSSSleep(kSecondsBetweenTurns);
  }
}

struct PassResult {
  int events;
  bool changed;
};

PassResult MakePass(int (*event_pass)(), void (*skipped)()) {
  int events = 0;
  if (CoreGetSkipAen()) {
    skipped();
  } else {
    events = event_pass();
  }
  const int links = CoreHandlePortStateChange();
  CoreHandleLunPathChange();
  CoreFOStopStatistics();
  return {events, events == kRebuildNeeded || links == kRebuildNeeded};
}

// The C library's fixed form, on a twelve-hour clock.
void PrintNotice(std::time_t when) {
  constexpr int kHalfDay = 12;
  std::tm time{};
  localtime_r(&when, &time);
  time.tm_hour = (time.tm_hour + kHalfDay - 1) % kHalfDay + 1;
  char text[26] = {};
  asctime_r(&time, text);
  vumoPrint("\n%.24s: %s", text, "Change detected, please refresh current configuration.");
}

void MakeCorePass(const Schedule& schedule, bool refresh) {
  if (!refresh) {
    const PassResult pass =
        MakePass(CoreHandleAEN, [] { CoreTrace("CorePollingLoop: Skipping AEN"); });
    if (schedule.first_turn || !pass.changed) return;
    CoreLogMessage(kLogInfo, "CorePollingLoop:  Rebuilding CoreDB - Notifying clients of change");
  } else if (CoreInSingleUserMode()) {
    return CoreNotePendingConfigurationChange();
  } else {
    CoreLogMessage(kLogInfo,
                   "CorePollingLoop: Forcing rebuild of CoreDB - Notifying clients of change");
  }
  CoreReinitializeDevices();
}

}  // namespace

int pollingEvents() {
  Trace("pollingEvents: Enter");
  int result = 0;
  Poll([&](Schedule& schedule) {
    if (schedule.BeaconsAreDue()) CoreHandleTargetBeacon();
    const bool forced = rebuild_forced;
    if (!schedule.BeginPass(forced)) return;
    if (forced) {
      Trace("pollingEvents: Forcing rebuild device database...");
    } else {
      const PassResult pass = MakePass(handleAEN, [] { Trace("pollingEvents: Skipping AEN"); });
      result = pass.events;
      if (schedule.first_turn || !pass.changed) return;
      PrintNotice(schedule.now);
    }
    configuration_changed = true;
  });
  Trace("pollingEvents() ending %d...", result);
  return result;
}

int startGetAenEvents() {
  Trace("startGetAenEvents: Enter...");
  const int result = pollingEvents();
  Trace("startGetAenEvents: exit...");
  return result;
}

int CreateGetAenThread() {
  if (get_terminfo() != 0) {
    DRELLogMessage(kLogWarning, "CreateGetAenThread: Unable to get terminal attribute!");
  }
  pthread_t thread;
  const int error = StartThreadWithoutSignals(thread, [](void*) -> void* {
    startGetAenEvents();
    return nullptr;
  });
  if (error == 0) {
    pthread_join(thread, nullptr);
  } else {
    Trace("CreateGetAenThread: pthread_create failed (%d) (%s)", error, ThreadFailureText(error));
  }
  if (restore_terminfo() != 0) {
    DRELLogMessage(kLogWarning, "CreateGetAenThread: Unable to restore terminal attribute!");
    RunProgram(Program::kStty, {"icanon", "echo"});
  }
  Trace("CreateGetAenThread: exit");
  return 0;
}

bool GetConfigChangeStatus() { return configuration_changed; }

bool getRebuildDBRequest() { return rebuild_forced; }

int forceSingleRefresh() {
  rebuild_forced = true;
  return 0;
}

int ClearSingleRefresh() {
  rebuild_forced = false;
  return 0;
}

void CorePollingLoop() {
  CoreTrace("CorePollingLoop() starting...");
  {
    const DeviceListLock lock;
    const CriticalSection section;
    OSSPreInitializeDevices();
    CoreInitializeDevices();
    OSSPostInitializeDevices();
    OSSUpdateCoreDevices();
  }
  OSSPreCorePollingLoop();
  Poll([](Schedule& schedule) {
    const bool refresh =
        CoreDoSingleRefresh() || (!schedule.first_turn && CoreRequiresSingleRefresh());
    if (schedule.BeaconsAreDue()) {
      const CriticalSection section;
      CoreHandleTargetBeacon();
    }
    if (!schedule.BeginPass(refresh)) return;
    const CriticalSection section;
    MakeCorePass(schedule, refresh);
    CoreClearSingleRefresh();
  });
  OSSPostCorePollingLoop();
  CoreTrace("CorePollingLoop() ending...");
}

}  // namespace kavu
