// The commands that change a port's boot settings, as g_ZDMBootDeviceList and the switches in
// User_NVRam_Entry ask. Each returns its exit code.
#pragma once

namespace kavu {

struct DeviceRecord;

// Set or clear FCP boot devices, and NVMe boot drives.
int SetAdapterBootDevices(DeviceRecord& port);
int SetAdapterNVMeBootDevices(DeviceRecord& port);
// Whichever of the two the boot mode calls for.
int SetBootDevicesOfMode(DeviceRecord& port);
// To clear is to set with requests that name no device.
int ClearBootDevices(DeviceRecord& port);
inline int ClearNVMeBootDevices(DeviceRecord& port) { return SetAdapterNVMeBootDevices(port); }

// Makes the BIOS boot from the first device that it finds.
int SetAutoBootDevices(DeviceRecord& port);
// Changes the switches alone.
int SetSelectableBootOption(DeviceRecord& port);

}  // namespace kavu
