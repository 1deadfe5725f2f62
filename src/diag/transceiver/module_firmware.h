// The firmware of a transceiver itself, which the newest adapters can load.
#pragma once

#include <string>

#include "diag/transceiver/requests.h"

namespace kavu {

struct DeviceRecord;

// 0; 274 when the load fails; 277 or 278 for the file; 7, 120, 136 or 286 for the port; or the
// core's negative code when the module or the file cannot be read.
int SfpModuleFirmwareUpdate(DeviceRecord& port, const std::string& path, SfpVendor vendor);

// Traces the module's identity. 0, or 277 when it cannot be read.
int DisplaySfpModuleInformation(const DeviceRecord& port);
// Does nothing: 0 with a port and 8 without.
int UpgradeSFPModuleFirmware(const DeviceRecord* port);

}  // namespace kavu
