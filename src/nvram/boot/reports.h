// The commands that show boot settings, as text or XML. Each returns its exit code.
#pragma once

namespace kavu {

struct DeviceRecord;

// The switches and the FCP boot devices.
int ViewSingleAdapterBootDevices(DeviceRecord& port);
int ViewAllAdaptersAllBootDevices();
// The UEFI switches, and the FCP devices or the NVMe drives as the boot mode says.
int DisplayAdapterUEFIBootSettings(DeviceRecord& port);

// For the menus: the switches alone, and the FCP devices alone.
int DisplayAdapterBiosBootParams(DeviceRecord& port);
int DisplayFCPBootDriveMapping(DeviceRecord& port);

// Forms of the UEFI report that need the mode's UEFI bit: FCP only, and text only.
int DisplayAdapterFCPBootSettings(DeviceRecord& port);
int DisplayAdapterBfsParameters(DeviceRecord& port);

}  // namespace kavu
