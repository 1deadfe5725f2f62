// Exports: the adapter parameters in NVRAM.
#include "exports/forward.h"
#include "frame/status.h"
#include "nvram/defaults.h"
#include "nvram/load.h"
#include "nvram/parameter_report.h"
#include "nvram/port_options.h"
#include "nvram/save.h"
#include "nvram/set_parameters.h"
#include "nvram/templates.h"

using namespace kavu;

int KAVU_DisplayAllHBAParamsInfo(void) { return Reported(DisplayAllHBAParamsInfo); }

int KAVU_DisplayHBAParamsInfoByDevNum(uint32_t instance) {
  return Reported(DisplayHBAParamsInfoByDevNum, instance);
}

int KAVU_DisplayHBAParamsInfoByDevWWPN(const uint8_t* wwpn) {
  return Reported(DisplayHBAParamsInfoByDevWWPN, WwnFromHost(wwpn));
}

int KAVU_SetAdapterNVRAM(const AdapterEntry* entry, uint32_t copy) {
  return ForPort(entry, SetAdapterNVRAM, copy == 0 ? NvramSet::kSaved : NvramSet::kCurrent);
}

int KAVU_UpdateAdapterNVRAMFromFile(const AdapterEntry* entry, const char* path) {
  return ForPort(entry, UpdateAdapterNVRAMFromFile, TextFromHost(path));
}

int KAVU_DoRawNVRAMUpdateAll(const char* path) { return DoRawNVRAMUpdateAll(TextFromHost(path)); }

int KAVU_ProgramAdapterNOVRAM(const AdapterEntry* entry, uint32_t /*force*/) {
  return ForPortOr(ReportNoAdapters, entry, programAdapterNOVRAM);
}

int KAVU_RestoreDefaultNVRAM(const AdapterEntry* entry) {
  return ForPort(entry, RestoreDefaultNVRAM);
}

int KAVU_RestoreNVRAMDefaultAllHBAs(void) { return RestoreNVRAMDefaultAllHBAs(); }

int KAVU_LoadHBAParametersFromTemplateFile(const AdapterEntry* entry, uint32_t oem) {
  return ForPort(entry, LoadHBAParametersFromTemplateFile, static_cast<OemTemplate>(oem));
}

int KAVU_LoadHBAParametersFromTemplateFileAllHBAs(uint32_t oem) {
  return LoadHBAParametersFromTemplateFileAllHBAs(static_cast<OemTemplate>(oem));
}

int KAVU_SaveSingleAdapterNVRAMToFile(const AdapterEntry* entry, const char* path) {
  return ForPort(entry, SaveSingleAdapterNVRAMToFile, TextFromHost(path));
}

int KAVU_SaveAllHBAsNVRAMToFile(char* name) {
  std::string written;
  const int result = SaveAllHBAsNVRAMToFile(TextFromHost(name), &written);
  if (!written.empty()) CopyToHost(written, name, KAVU_FILE_NAME_SIZE);
  return result;
}

// A port that is not there is refused: nothing was configured.
int KAVU_ConfigureDPortDiagnosticTest(const AdapterEntry* entry, uint8_t value, int all_ports) {
  return ForPort(entry, ConfigureAdapterDPortSettings, value, all_ports != 0);
}
