// Choosing a port or a card from the list that commands work on.
#pragma once

#include <cstdint>
#include <string>

#include "menus/engine/navigation.h"

namespace kavu {

struct DeviceRecord;

// The user chose "All HBAs".
inline constexpr int kAllPortsChosen = -13;

// 0 with a port; else kAllPortsChosen or a navigation code, and null.
struct PortPick {
  int result;
  DeviceRecord* port = nullptr;
};

// A list of the ports that `type_option` admits; 0 admits every chip type.
PortPick MENU_Display_Select_HBA_Port(const std::string& title, uint8_t type_option = 0,
                                      bool include_virtual_ports = false);

// The modes that menus use; port_rules.cpp has all of them.
inline constexpr uint32_t kPortsButEngines = 11;
inline constexpr uint32_t kPortsWithTemplates = 12;
inline constexpr uint32_t kEnginesOnly = 13;
inline constexpr uint32_t kPortsWithVirtualPorts = 15;

struct PortListOptions {
  uint32_t mode = 0;  // which ports can be chosen; the others are listed without a number
  bool offer_all = false;
  bool skip_virtual_ports = false;
};
// Here, and in the next list, 0 leads to the main menu.
PortPick MENU_Display_HBA_Optional(const std::string& title, const PortListOptions& options);

// What a port or a card is chosen for.
enum class FlashTask : uint32_t {
  kAny = 0,
  kSavePreload = 1,
  kUpdatePreload = 2,
  kSaveSerdes = 3,
  kUpdateSerdes = 4,
  kSaveEdc = 5,
  kUpdateEdc = 6,
  kUpdateMpi = 7,
  kSaveMpi = 8,
  kNotOnGlennor = 9,
  kUpdateFlash = 10,
  kNotOnEarlyCnas = 11,
};

// The ports whose flash may be updated, and "All HBAs" if the caller can take more ports than
// there are. This and the next read the chosen port's version of the task's table.
PortPick MENU_Display_Select_MULTIPLE_HBAs_For_OptionROMCmd(const std::string& title,
                                                            FlashTask task, uint32_t capacity);
// The cards; a choice gives the card's first port.
PortPick MENU_Display_Select_HBA_Level(const std::string& title, FlashTask task);

}  // namespace kavu
