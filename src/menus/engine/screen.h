// What menus print. It goes straight to standard output: -o and silent mode do not apply.
#pragma once

#include "kavu/menu_info.h"
#include "menus/engine/menu.h"

namespace kavu {

// Keeps the host's title and version for the header. -1 for null.
int RegisterCoreMenuInfo(const CoreMenuInfo* info);

// Text of any length, without a line end of its own. Prints nothing once input has ended.
[[gnu::format(printf, 1, 2)]] void MenuPrint(const char* format, ...);

// Header, title, context, items and footer.
void ShowMenu(const Menu& menu);
// That the parameters are saved to the port with this instance number, and wait for a reboot.
void SayParametersSavedForReboot(uint32_t instance);
// "Invalid selection!".
void RefuseSelection(Refusal refusal = Refusal::kInline);

}  // namespace kavu
