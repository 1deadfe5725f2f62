// Driving menus in the test's own process. A script is the lines that a user types, separated by
// commas: "2,6,30,,0" has an empty fourth line, for a pause or a default. Input ends after it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/records.h"
#include "kavu/kavu.h"
#include "menus/engine/navigation.h"
#include "support/run.h"

namespace kavu::test {

// Starts the library as the host does for its menus, unless that has been done. The functions
// below call it, so choose the machine before the first of them.
void StartMenus();

// The port with this instance number, its FCoE engine, and its entry.
DeviceRecord& MenuPort(uint32_t instance);
DeviceRecord& MenuEngine(uint32_t instance);
AdapterEntry* MenuEntry(uint32_t instance);

// The script as standard input, also for RunHost.
std::string Typed(std::string_view script);

// Runs a menu export for a port, or any other call.
Outcome RunMenuScript(int (*menu)(const AdapterEntry*), uint32_t instance, std::string_view script);
Outcome RunMenuScript(const std::function<int()>& menu, std::string_view script);

// What was printed from each menu's title up to the next menu's header.
std::vector<std::string> Screens(const Outcome& outcome);
// The first line of each numbered item of a screen; -1 is the last screen.
std::vector<std::string> MenuItems(const Outcome& outcome, int screen = -1);

}  // namespace kavu::test
