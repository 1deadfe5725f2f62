// The library's menus, as the host offers them for a port.
#pragma once

#include <kavu/kavu.h>

#include <cstdint>
#include <vector>

namespace trevix {

// A row has one of the three ways to call its export.
struct MenuRow {
  const char* title;
  int (*by_entry)(const AdapterEntry* entry) = nullptr;
  int (*by_wwpn)(const uint8_t* wwpn) = nullptr;
  int (*with_file)(const AdapterEntry* entry, const char* file) = nullptr;
  uint32_t (*enabled)() = nullptr;  // the row is hidden when this answers 0
  bool repeats = false;             // the menu ends after each action, and is then called again
  bool may_ask_refresh = false;     // afterwards the adapters may have to be discovered again
};

std::vector<MenuRow> MenuTable();

}  // namespace trevix
