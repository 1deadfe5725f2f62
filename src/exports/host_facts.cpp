// Exports: settings, and facts about the library and the host.
#include "cli/about.h"
#include "command/state.h"
#include "exports/forward.h"
#include "frame/host_type.h"
#include "frame/settings.h"
#include "frame/version.h"
#include "info/host_report.h"
#include "inventory/capabilities.h"
#include "inventory/host.h"
#include "inventory/versions.h"

using namespace kavu;

void KAVU_SetDisplayMode(int mode) { SetDisplayMode(mode); }

int KAVU_GetDisplayMode() { return GetDisplayMode(); }

int KAVU_GetKeyValueFromFile(const char* key, int /*open_mode*/) {
  return key ? DRELPreferenceGetKeyValue(key) : 0;
}

int KAVU_GetFeatureOptionFromConfigFile(const char* key, int open_mode) {
  return KAVU_GetKeyValueFromFile(key, open_mode);
}

int KAVU_GetCapabilityMaskConfigOption() {
  return DRELPreferenceGetKeyValue("node.cna.config.capmask.enable");
}

uint32_t KAVU_GetLibraryVersion(char* text, uint32_t size) {
  CopyToHost(GetAppVersion(), text, size);
  return kPackedAppVersion;
}

int KAVU_GetHostInfo(char* name, char* os_type, char* os_version, uint32_t size) {
  const HostInformation info = GetHostInformation();
  CopyToHost(info.host.host_name, name, size);
  CopyToHost(info.host.os_type, os_type, size);
  CopyToHost(info.host.os_version, os_version, size);
  return -1;
}

int KAVU_isHostSystemType(const char* text) { return text && isHostSystemType(text); }

int KAVU_Display_Host_Info() { return Reported(DisplayHostAndAdapters); }

int KAVU_DisplayAppExitCodes() { return DisplayAppExitCodes(); }

int KAVU_isWindows2012OS() { return 0; }

int KAVU_IsRunningLinuxIOCTLDriver() { return DetectLinuxIOCTLModuleDriver(); }

int KAVU_IsRunningSysFSDriver() { return DetectLinuxSysFSDriver(); }

int KAVU_IsImprovedInboxPhase2DriverVersion(const char* version) {
  return version && isImprovedInboxPhase2DriverVersion(version);
}

int KAVU_isMaxBiDiSupportedKernel() { return isMaxBiDiSupportedKernel(); }

int KAVU_isLoopbackEnabledLinuxFCoEDriver(const char* driver) {
  return driver && isLoopbackEnabledLinuxFCoEDriver(driver);
}

int KAVU_DetectQoSSupportedDevice() { return DetectQoSSupportedDevice(); }
