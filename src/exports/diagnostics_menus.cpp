// Exports: the menus that choose the targets of a test.
#include "exports/menu_forward.h"
#include "menus/diagnostics/target_menus.h"

using namespace kavu;

int KAVU_SelectDevicesForReadWriteBufferTestMenu(const AdapterEntry* entry) {
  return ForMenu(entry, SelectDevicesForReadWriteBufferTest);
}

int KAVU_MENU_Display_Diagnostics_EchoPing_Targets_in_HBA(const AdapterEntry* entry) {
  return ForMenu(entry, MENU_Display_Diagnostics_EchoPing_Targets_in_HBA);
}
