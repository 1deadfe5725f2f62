// What the menu exports share.
#pragma once

#include "exports/forward.h"
#include "frame/input.h"
#include "menus/engine/navigation.h"

namespace kavu {

// Runs a menu for the host. Wherever in it the input ends, the host is told to quit.
template <typename Run>
int ForHost(Run run) {
  ClearEndOfInput();
  const int result = run();
  return IsEndOfInput() ? VUMO_QUIT : result;
}

// The same for the menu of the entry's port. The menu gets null when there is no such port.
inline int ForMenu(const AdapterEntry* entry, int (*menu)(DeviceRecord*)) {
  return ForHost([&] { return menu(FindDeviceInDeviceListByAdapterEntry(entry)); });
}

}  // namespace kavu
