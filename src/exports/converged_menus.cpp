// Exports: the menus of the converged adapters.
#include "exports/menu_forward.h"
#include "menus/converged/fcoe_menu.h"

using namespace kavu;

int KAVU_FCoEMenu(const AdapterEntry* entry) { return ForMenu(entry, FCoE_Menu); }
