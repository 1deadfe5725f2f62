// Exports: the menus that save a port's data, and those of FEC and BB credit recovery.
#include "menus/link_menus.h"

#include "exports/menu_forward.h"
#include "menus/export_menu.h"

using namespace kavu;

int KAVU_ExportConfigurationMenu(const AdapterEntry* entry) {
  return ForMenu(entry, ExportConfigurationMenu);
}

int KAVU_AdapterFECConfigurationMenu(const AdapterEntry* entry) {
  return ForMenu(entry, AdapterFECConfigurationMenu);
}

int KAVU_AdapterBBCreditConfigurationMenu(const AdapterEntry* entry) {
  return ForMenu(entry, AdapterBBCreditConfigurationMenu);
}
