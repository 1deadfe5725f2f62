// Restoring the factory NVRAM that the adapter carries in its flash.
#pragma once

#include <string>

namespace kavu {

struct DeviceRecord;

// The commands. 0, also when a reboot is needed; 8; 10; 81; 115; 120; 121; 286; else 63.
int RestoreDefaultNVRAM(DeviceRecord* port);
// 63 when any port failed.
int RestoreNVRAMDefaultAllHBAs();

// 0 when a restore may go on: always before Zolt, and there when the port's default image is valid.
int IsNvramRestoreDefaultFromFlashSupport(const DeviceRecord& port);

// Writes the default image and reports no outcome. 201 also is a success. After a failed write,
// `in_force` says what the adapter holds.
int RestoreNVRAMDefault(DeviceRecord& port);
int RestoreNVRAMDefault(DeviceRecord& port, std::string& in_force);
// The same from the per-port region of a Zolt chip, which is written as it is.
int RestoreNVRAMDefaultFromFlash(DeviceRecord& port);
int RestoreNVRAMDefaultFromFlash(DeviceRecord& port, std::string& in_force);

}  // namespace kavu
