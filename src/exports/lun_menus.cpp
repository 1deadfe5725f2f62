// Exports: the menus on a port's LUNs and their persistent names.
#include "exports/menu_forward.h"
#include "menus/luns/lun_list.h"

using namespace kavu;

int KAVU_HBATargetLunInfoMenu(const uint8_t* wwpn) {
  return ForHost([&] { return HBATargetLunInfoMenu(WwnFromHost(wwpn)); });
}

int KAVU_HBAPersistenNamesMenu(const uint8_t* wwpn) {
  return ForHost([&] { return HBAPersistenNamesMenu(WwnFromHost(wwpn)); });
}
