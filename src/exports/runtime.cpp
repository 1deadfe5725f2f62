#include "exports/runtime.h"

#include <pthread.h>

#include <atomic>
#include <utility>

#include "adapter/events/poller.h"
#include "command/state.h"
#include "exports/signals.h"
#include "failover/file_changes.h"
#include "frame/console.h"
#include "frame/host_type.h"
#include "frame/log.h"
#include "frame/os.h"
#include "frame/settings.h"
#include "frame/terminal.h"
#include "frame/threads.h"
#include "frame/wait_condition.h"
#include "inventory/adapter_list.h"
#include "inventory/core_state.h"
#include "inventory/device_list.h"
#include "inventory/discovery.h"
#include "inventory/host.h"
#include "inventory/lifecycle.h"
#include "inventory/targets.h"
#include "vport/edif/config_path.h"

namespace kavu {
namespace {

// Between a start-up and its clean-up.
bool running = false;
// False while a start-up is filling the lists.
std::atomic<bool> g_Initialized = false;

std::optional<pthread_t> g_coreLoopThreadHandle;
WaitCondition discovery_ended;
// Read before the thread starts, since the host may move the installation under it.
bool polls_events = false;

// The status thread. It keeps off the lists until discovery has filled them.
void* MenuInit(void*) {
  discovery_ended.Wait();
  if (polls_events) startGetAenEvents();
  return nullptr;
}

void StartStatusThread() {
  polls_events = IsSettingOn("node.app.core.aen.enable");
  discovery_ended.Reset();
  OSSResumeCorePollingLoop();
  pthread_t thread;
  const int error = StartThreadWithoutSignals(thread, MenuInit);
  if (error != 0) return Trace("pthread_create failed (%d) (%s)", error, ThreadFailureText(error));
  Trace("pthread_create returns %d.", error);
  g_coreLoopThreadHandle = thread;
}

// What an earlier start-up discovered. The requests that the parser has just built must stay.
void ReleasePorts() {
  const SignalsHeld held;
  StopStatusThread();
  CoreUninitialize();
  RemoveAllDevicesFromMyDeviceList();
  RemoveAllAdaptersFromAdapterList();
}

// `who` begins the trace lines.
void BeginStartUp(const char* who, std::span<char*> arguments) {
  Trace("%sStarting initialization...", who);
  if (running) ReleasePorts();
  g_Initialized = false;
  g_ResourcesDeallocated = false;
  InstallSignalHandlers();
  if (get_terminfo() != 0) DRELLogMessage(kLogWarning, "%sUnable to get terminal attribute!", who);
  OSSInitCorePollingLoop();
  OSSInitialize(std::vector<std::string>(arguments.begin(), arguments.end()));
  // What a killed store update left is put back before anything reads the store.
  UndoUnfinishedStoreUpdate();
  running = true;
}

// Nothing is discovered on core settings that another user could have chosen; their refusal has
// been said.
bool DiscoverPorts() {
  CoreInitialize();
  Trace("CoreInitialize completed.");
  if (CoreGetSettingsRefusal()) return false;
  CoreInitializeDevices();
  Trace("CoreInitializeDevices completed.");
  OSSPostInitializeDevices();
  Trace("OSSPostInitializeDevices completed.");
  return true;
}

void BuildLists() {
  getHostSystemType();
  Trace("getHostSystemType completed.");
  DRELGetFabricScanningOption();
  Trace("DRELGetFabricScanningOption completed.");
  BuildDRELDevices();
  Trace("BuildDRELDevices completed.");
  CoreInitializeTargets();
  Trace("CoreInitializeTargets completed.");
  g_Initialized = true;
  g_bIsIA64Host = isHostSystemType("ia64");
}

bool CreateInitializeStatusThread() {
  Trace("CreateInitializeStatusThread: Enter...");
  StartStatusThread();
  const bool discovered = DiscoverPorts();
  if (discovered) BuildLists();
  Trace("g_Initialized=%d", g_Initialized.load());
  discovery_ended.WakeAll();
  return discovered;
}

void ShutDown(bool free_records) {
  // Help, the version and a refused line start nothing, nor does a host that never started the
  // library: there is nothing to shut down, and nothing to say about it.
  if (!running) {
    DRELUnInitializeLogFile();
    return;
  }
  Trace("cleanup: g_ResourcesDeallocated = %d", g_ResourcesDeallocated);
  if (g_ResourcesDeallocated) return;
  g_ResourcesDeallocated = true;
  const bool was_running = std::exchange(running, false);

  Trace("Shutting Down...");
  if (free_records) {
    StopStatusThread();
    CoreUninitialize();
  } else {
    OSSStopCorePollingLoop();
    // Not a walk: the clean-up closes every port it opened.
    for (DeviceRecord& port : GetDeviceList()) DeleteDevice(port);
  }
  CoreTrace("CoreUnintialize done...");
  if (was_running) OSSUninitialize();
  CoreTrace("OSSUninitialize done...");
  if (free_records) {
    FreeMyDeviceList();
    FreeAdapterEntries();
    CoreTrace("FreeMyDeviceList done...");
  }
  DRELUnInitializeLogFile();
  Trace("cleanup: g_ResourcesDeallocated = %d", g_ResourcesDeallocated);
}

}  // namespace

void StopStatusThread() {
  OSSStopCorePollingLoop();
  if (g_coreLoopThreadHandle) pthread_join(*g_coreLoopThreadHandle, nullptr);
  g_coreLoopThreadHandle.reset();
}

bool initialize() {
  BeginStartUp("", {});
  if (CoreGetSettingsRefusal()) return false;
  DRELSetEDiffConfigPath();
  return CreateInitializeStatusThread();
}

void CmdInit(std::span<char*> arguments) {
  BeginStartUp("CmdInit: ", arguments);
  CorePreInitialize();
  if (!DiscoverPorts()) return;
  OSSUpdateCoreDevices();
  DRELSetEDiffConfigPath();
  BuildLists();
  Trace("CmdInit completed.");
}

void cleanup() {
  YieldToTermination();
  const SignalsHeld held;
  ShutDown(true);
}

void CleanUpBeforeExit() { ShutDown(false); }

void DRELOSSInitialize() {
  Trace("DRELOSSInitialize: Starting initialization...");
  Trace("DRELOSSInitialize: bOperateInQuietMode=%d", CoreGetQuietMode());
  Trace("DRELOSSInitialize: CoreInitialize completed.");
}

}  // namespace kavu
