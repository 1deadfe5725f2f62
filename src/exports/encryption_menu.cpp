// Exports: the menu of the FC encryption configuration.
#include "menus/encryption/encryption_menu.h"

#include "exports/menu_forward.h"

using namespace kavu;

int KAVU_AdapterEDifConfigurationMenu(const AdapterEntry* entry) {
  return ForMenu(entry, AdapterEDifConfigurationMenu);
}
