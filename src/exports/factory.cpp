// Exports: the version-checked updates from payload files.
#include "exports/forward.h"
#include "factory/versioned_update.h"

using namespace kavu;

int KAVU_UpdatePEPBoardConfigFromFileToAllHBAs(const char* name, uint32_t family) {
  return UpdatePEPBoardConfigFromFileToAllHBAs(TextFromHost(name), AdapterFamily{family});
}

int KAVU_UpdateFCBoardCfgTableFromFileToAllHBAs(const char* name, uint32_t family) {
  return UpdateFCBoardConfigFromFileToAllHBAs(TextFromHost(name), AdapterFamily{family});
}
