// Exports: the menus of adapter parameters and congestion profiles.
#include "exports/menu_forward.h"
#include "menus/parameters/adapter_menu.h"
#include "menus/parameters/congestion_profile.h"

using namespace kavu;

int KAVU_HBAParamsMenu(const AdapterEntry* entry) { return ForMenu(entry, HBAParamsMenu); }

int KAVU_HBAParamsTemplatesMenu(const AdapterEntry* entry) {
  return ForMenu(entry, HBAParamsTemplatesMenu);
}

int KAVU_ConfigureSCMRProfileMenu(const AdapterEntry* entry) {
  return ForMenu(entry, ConfigureSCMRProfileMenu);
}
