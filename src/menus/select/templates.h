// Choosing the OEM parameter template for a port.
#pragma once

#include <functional>

#include "command/state.h"
#include "inventory/chip_type.h"

namespace kavu {

// Whether there is a template menu for the chip.
bool HasTemplateMenu(ChipType chip);

// The templates of the chip's family, under the block of `port`, which may be null. An
// OemTemplate's number or a navigation code; VUMO_INVALID_INPUT for a chip without templates.
int MENU_BuildNVRAMTemplatesMenu(DeviceRecord* port, ChipType chip);

// Hands template after template to `load`, until the user leaves or `load` gives the code for
// previous menu, second level, main menu or quit.
int RunTemplateMenu(DeviceRecord* port, ChipType chip, const std::function<int(OemTemplate)>& load);

}  // namespace kavu
