// Loading a definition file into NVRAM. A port keeps its identity and its boot settings.
#pragma once

#include <string>

namespace kavu {

struct DeviceRecord;

// 0; 286; 7; a result of updateNvramBuffer; 82. A forced load skips the support and id checks.
int UpdateAdapterNVRAMFromFile(DeviceRecord& port, const std::string& path);
// Every physical FC port. 0 unless one failed and none was updated.
int DoRawNVRAMUpdateAll(const std::string& path);

// The same for the global NVRAM in the flash of the 8 Gb chips.
int UpdateAdapterGlobalNVRAMFromFile(const DeviceRecord& port, const std::string& path);
int DoGlobalNVRAMUpdateAll(const std::string& path);

// Loads the port's own definition file, boot settings included, and reports no outcome.
int LoadNVRAMDefaultToSpecificHBA(DeviceRecord& port);

// Programs a port from its board's definition file and NOVRAMProgOptionTable. 84 when the board has
// no file of its own. Only the second reports.
int loadModifiedNVRAMToHBA(DeviceRecord& port);
// The same; after a failed write, `in_force` says what the adapter holds.
int loadModifiedNVRAMToHBA(DeviceRecord& port, std::string& in_force);
int programAdapterNOVRAM(DeviceRecord& port);

}  // namespace kavu
