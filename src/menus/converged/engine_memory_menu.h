// "Diagnostics" of a Tolva FCoE engine: reading, editing and writing a block of its memory.
#pragma once

namespace kavu {

struct DeviceRecord;

// A block lasts from its read until it is written or the menu is left. Going back gives
// VUMO_RETURN_TO_CURR_MENU.
int TolvaDiagnosticsMenu(DeviceRecord& port);

}  // namespace kavu
