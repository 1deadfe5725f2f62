/*
 * Starts and ends the process's OS side and collects the host's description. OSSInitialize comes
 * first; once discovery has filled the device list, OSSPreCorePollingLoop resumes the poller and
 * wakes the threads held on g_mainWaitCondition. OSSUninitialize comes last.
 */
#include "inventory/host.h"

#include <cstdio>

#include "failover/failover_api.h"
#include "frame/log.h"
#include "frame/text.h"
#include "frame/wait_condition.h"
#include "hbaapi/hbaapi.h"
#include "inventory/core_state.h"
#include "inventory/device_list.h"
#include "zdm/device.h"

namespace kavu {
namespace {

constexpr size_t kVersionTextSize = 64;

bool WantsHbaLibrary(std::span<const std::string> arguments) {
  bool wanted = true;
  // Starts at 1 to pass over the program's name, and goes on after a match so that each option is
  // traced. No arguments at all means the library is wanted.
  for (size_t i = 1; i < arguments.size(); ++i) {
    CoreTrace("OSSInitialize: Cmd line option: %s\n", arguments[i].c_str());
    if (SameWord(arguments[i], "-z") || SameWord(arguments[i], "/z")) {
      CoreTrace("OSSInitialize: Not loading HBA library...");
      wanted = false;
    }
  }
  return wanted;
}

// Without the library the inventory still works, through the device API alone.
void ReloadHbaLibrary() {
  // Unloads before loading to start from a fresh library. Neither failure is passed on; both calls
  // only affect the trace.
  if (HBA_FreeLibrary() == hba::kOk) CoreTrace("HBAAPI library was sucessfully unloaded.");
  if (HBA_LoadLibrary() != hba::kOk) {
    CoreTrace("Unable to load the HBAAPI library, may already be loaded.");
  }
}

}  // namespace

int OSSInitialize(std::span<const std::string> arguments) {
  OSSAdoptQuietMode();
  CorePreInitialize();
  OSSAdoptQuietMode();
  const bool wants_hba_library = WantsHbaLibrary(arguments);
  CoreTrace("OSSInitialize: fabricScanningEnable = %d\n", CoreGetFabricScanning());
  if (wants_hba_library) ReloadHbaLibrary();
  CoreTrace("Configuration Path (%s)...", OSSGetConfigPath().c_str());
  CoreTrace("EDif Configuration Path (%s)...", CoreGetEDiffConfigPath().c_str());
  OSSAttachToHost();
  return 0;
}

int OSSUninitialize() {
  OSSDeleteCriticalSection();
  HBA_FreeLibrary();
  std::fflush(stdout);
  return 0;
}

int OSSPreCorePollingLoop() {
  OSSResumeCorePollingLoop();
  if (GetDeviceList().empty()) {
    CoreLogMessage(kLogError, "**NO** compatible HBAs found during scan - Terminating...");
    OSSTerminateProcess();
  }
  CoreTrace("Releasing hold on RPC thread...");
  // Waiters are released only after the list was found to hold a port.
  g_mainWaitCondition.WakeAll();
  CoreTrace("Returning from OSSPreCorePollingLoop...");
  return 0;
}

HostInformation GetHostInformation() {
  HostInformation information = {.host = OSSGetHostInformation()};
  char api_version[kVersionTextSize] = {};
  // On failure api_version stays unset, which callers can tell from an empty text.
  if (const zdm::Status status = ZDGetVersion(api_version, sizeof api_version)) {
    CoreTrace("GetHostInformation: ZDGetVersion failed (0x%x)", status);
  } else {
    information.api_version = FieldText(api_version);
  }
  // Zeroed first, and the call's result is not looked at: if nothing is written, the version reads
  // as empty.
  char failover_version[kVersionTextSize] = {};
  IZDFoGetApiVersion(failover_version);
  information.failover_api_version = FieldText(failover_version);
  // The driver queries need an open handle, so without one the function returns with what it has
  // gathered so far.
  const DeviceRecord* opened = FirstOpenedPort();
  if (opened == nullptr) return information;

  const zdm::Handle first_port = opened->handle;
  IZDFoGetFoCapability(first_port, information.failover_capability);
  FoDriverVersionInfo driver = {};
  IZDFoGetFoDriverVersion(first_port, driver);
  information.failover_driver_version = FieldText(driver.text);
  return information;
}

}  // namespace kavu
