// The bodies of the boot reports as text. The boot mode decides which lines they have.
#pragma once

#include "nvram/parameters.h"

namespace kavu {

// The switches. The second ends with a rule, and gives 99 in BIOS mode without a ROM BIOS.
int PrintAdapterBootParams(DeviceRecord& port, const HBAParamsRecord& record);
int DisplayNVRAMBootSettings(DeviceRecord& port, const HBAParamsRecord& record);

// The FCP boot devices: 0; 99; 8, unseen, in an NVMe mode. The second prints none in XML mode.
int PrintAdapterFCPBootDriveMapping(DeviceRecord& port, const HBAParamsRecord& record);
int DisplayNVRAMBootDeviceEntries(DeviceRecord& port, const HBAParamsRecord& record);

// The switches and the devices.
void PrintBootDeviceInfo(DeviceRecord& port, const HBAParamsRecord& record);

// Reads and prints the host identity and the NVMe drives. 0; 7 before Fenno; or the read's result.
int DisplayNvmeBootDriveMapping(DeviceRecord& port);

}  // namespace kavu
