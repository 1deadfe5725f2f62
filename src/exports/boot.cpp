// Exports: boot devices and their menu.
#include "exports/menu_forward.h"
#include "menus/boot/boot_menus.h"
#include "nvram/boot/boot_check.h"
#include "nvram/boot/reports.h"
#include "nvram/boot/requests.h"
#include "nvram/boot/set_commands.h"

using namespace kavu;

int KAVU_ViewAllAdaptersAllBootDevices() { return Reported(ViewAllAdaptersAllBootDevices); }

int KAVU_ViewSingleAdapterBootDevices(const AdapterEntry* entry) {
  return ForPort(entry, ViewSingleAdapterBootDevices);
}

int KAVU_SetAutoBootDevices(const AdapterEntry* entry) {
  return ForPort(entry, SetAutoBootDevices);
}

int KAVU_ClearBootDevices(const AdapterEntry* entry) { return ForPort(entry, ClearBootDevices); }

int KAVU_SetAdapterBootDevices(const AdapterEntry* entry) {
  return ForPort(entry, SetAdapterBootDevices);
}

void KAVU_FreeZDMBootDeviceList() { FreeZDMBootDeviceList(); }

int KAVU_IsConfigureToBootFromSAN(const AdapterEntry* entry, int /*port_option*/) {
  DeviceRecord* port = FindDeviceInDeviceListByAdapterEntry(entry);
  return port && IsConfigureToBootFromSAN(*port);
}

int KAVU_BootDevicesMenu(const AdapterEntry* entry) {
  return ForMenu(entry, BootDeviceModeSelectionMenu);
}
