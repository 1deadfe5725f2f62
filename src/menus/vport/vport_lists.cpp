/*
 * Builds the lists from which a user picks or marks a physical port's virtual ports, or edits the
 * names proposed for new ones. A list gathers the port's entries, turns each into one numbered
 * item, adds its closing items and maps the choice back to an entry by position. Marks live in the
 * shared adapter entries and proposed names in a shared array with one value per slot, so a list
 * that is asked for again shows the new state.
 */
#include "menus/vport/vport_lists.h"

#include "frame/format.h"
#include "frame/numbers.h"
#include "frame/text.h"
#include "inventory/adapter_list.h"
#include "inventory/device_list.h"
#include "inventory/qos.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/screen.h"
#include "vport/npiv/names.h"
#include "vport/npiv/request.h"
#include "vport/npiv/selection.h"
#include "vport/vsan/user_fabrics.h"

namespace kavu {
namespace {

using Vports = std::vector<AdapterEntry*>;

constexpr size_t kNameByteInputSize = 4;

Menu EmptyList(DeviceRecord& port, const std::string& title) {
  return {.title = title,
          .context = WithFCoE(&port),
          .style = ItemStyle::kSelfNumbered,
          .policy = {.refusal = Refusal::kOwnLine}};
}

// The text carries the number that the item gets.
void AddNumbered(Menu& menu, const std::string& text, int value, std::function<int()> action = {}) {
  // The size is read before the item is added, so the first item shows 1 and the fourth 4.
  menu.items.push_back({Format(" %2zu: %s", menu.items.size() + 1, text.c_str()), value, action});
}

std::string VportText(DeviceRecord& port, const AdapterEntry& vport, bool with_mark) {
  DeviceRecord* own = FindDeviceInDeviceListByDeviceWWPN(WwpnOf(vport));
  const int fabric = GetvPortBindingState(vport);
  std::string text = Format("vPort %2d", vport.VPortId);
  if (fabric != kNoBoundFabric) text += Format(" Bound VF %d", fabric);
  // A virtual port without a device record of its own shows the state of the physical port
  // instead.
  text += ": WWPN: " + ColonHex(vport.WWPN) + ' ' + PortStateText(own ? *own : port);
  if (with_mark) text += vport.Selected == 1 ? " [x]" : " [ ]";
  return text;
}

// The first port of each card stands below a line with the model.
Menu VportList(DeviceRecord& port, const Vports& vports, const std::string& title,
               bool with_marks) {
  Menu menu = EmptyList(port, title);
  std::string previous_serial;
  for (const AdapterEntry* vport : vports) {
    AddNumbered(menu, VportText(port, *vport, with_marks), 0);
    const std::string serial = FieldText(vport->SerialNumber);
    // The model line goes into the same item's text, ahead of the number, so item i still stands
    // for vports[i]. Only the entry just before is compared: serials A, A, B give two model lines,
    // but A, B, A would give three.
    if (!SameWord(serial, previous_serial)) {
      menu.items.back().text.insert(0, Format("%s Model %s\n    ", isFCOeHBA(port) ? "CNA" : "HBA",
                                              ShownText(FieldText(vport->Model)).c_str()));
    }
    previous_serial = serial;
  }
  return menu;
}

int SayNoVports(const DeviceRecord& port) {
  MenuPrint("Selected HBA %s does not have any virtual ports\n", ColonHex(port.wwpn()).c_str());
  return kNoVports;
}

// Works only while the virtual ports are the menu's first items, in the order of `vports`. With
// three of them, index 1 gives the second, while index 3, the first closing item, gives a null
// entry and just its code.
VportPick PickVport(const Menu& menu, const Vports& vports) {
  const MenuChoice choice = Choose(menu);
  const bool picked = choice.index && *choice.index < vports.size();
  return {choice.code, picked ? vports[*choice.index] : nullptr};
}

void EditNameByte(const Wwn& physical, int slot, int count) {
  while (!IsEndOfInput()) {
    MenuPrint("Enter the new WWN (%02x:[XX]-%s) [%02x]: ", physical[0],
              ColonHex(ByteView(physical).Clip(kVportNameByte + 1, physical.size())).c_str(),
              GetVPortWWNArray()[slot]);
    const Answer<std::string> answer = VUMO_GetStandardUserInput(kNameByteInputSize);
    if (answer.status == kInputEmpty) return SayNoChanges();
    // Text that is not hexadecimal only brings the prompt back; a number out of range or already
    // used gets a message first.
    if (!AllOf(answer.value, IsHexDigit)) continue;
    const int byte = static_cast<int>(hexToDec(answer.value));
    if (byte >= kFirstVportByte && byte <= UINT8_MAX && isUniqueValInArray(slot, byte, count)) {
      updateVPortWWNArray(slot, byte, count);
      return;
    }
    SayInvalidName();
  }
}

}  // namespace

int MENU_Display_MultiVPorts_Selection(DeviceRecord& port, const std::string& title) {
  const Vports vports = VportEntriesOf(port);
  if (vports.empty()) return SayNoVports(port);
  const bool all_marked = !CheckvPortConfigStatusInAdapterList(port, 1);
  // Positive, so that the list is asked for again, and different from the 0 that the virtual
  // ports' items carry: three ports give 5.
  const int again = static_cast<int>(vports.size()) + 2;
  Menu menu = VportList(port, vports, title, true);
  AddNumbered(menu, all_marked ? "Deselect All" : "Select All", again);
  AddNumbered(menu, "Proceed",
              CheckAdapterEntryConfigStatusInAdapterList(port) ? kProceed : kNoVportMarked);

  const auto [result, vport] = PickVport(menu, vports);
  if (vport) {
    vport->Selected = vport->Selected == 0;
    return again;
  }
  if (result == again) UpdateAllAdapterEntryNodesInAdapterList(port, !all_marked);
  // Going back drops the marks, which would otherwise turn up in the next list; Proceed leaves
  // them for the caller.
  if (result == VUMO_RETURN_TO_PREV_MENU || result == VUMO_RETURN_TO_MAIN_MENU) {
    UpdateAllAdapterEntryNodesInAdapterList(port, 0);
  }
  return result;
}

VportPick MENU_Display_VPorts_Selection(DeviceRecord& port, const std::string& title) {
  const Vports vports = VportEntriesOf(port);
  if (vports.empty()) return {SayNoVports(port)};
  Menu menu = VportList(port, vports, title, true);
  AddNumbered(menu, kReturnToPreviousMenu, VUMO_RETURN_TO_PREV_MENU);
  menu.policy.on_back = VUMO_RETURN_TO_MAIN_MENU;
  return PickVport(menu, vports);
}

VportPick MENU_Display_VPorts_QoS_Selection(DeviceRecord& port, const std::string& title) {
  Vports vports = VportEntriesOf(port);
  // Must come before the list is built, since a choice is mapped back by its position in this same
  // vector. A limit of 4 keeps the ids 0 to 3.
  std::erase_if(vports, [&](const AdapterEntry* vport) {
    return vport->VPortId >= GetDeviceMaxVportsSupportQOS(port);
  });
  if (vports.empty()) return {SayNoVports(port)};
  Menu menu = VportList(port, vports, title, false);
  menu.items.push_back({"Apply QoS Settings", kApplyQoS});
  menu.style = ItemStyle::kLastNumbered;
  menu.policy.on_back = VUMO_RETURN_TO_CURR_MENU;
  return PickVport(menu, vports);
}

int MENU_VPortsDisplayMenu(DeviceRecord& port, const std::string& title) {
  const int count = GetNumberOfVPortWWN();
  if (count == 0) {
    SayPortIsFull(port);
    return kNoVports;
  }
  Menu menu = EmptyList(port, title);
  for (int slot = 0; slot < count; ++slot) {
    const Wwn name = VportName(port.wwpn(), static_cast<uint8_t>(GetVPortWWNArray()[slot]));
    // `slot` and `count` are copied because the loop moves on before the action runs; `port` can
    // be a reference because the menu is shown before this function returns.
    AddNumbered(menu, ColonHex(name) + ' ', 0, [&port, slot, count] {
      EditNameByte(port.wwpn(), slot, count);
      return VUMO_RETURN_TO_CURR_MENU;
    });
  }
  AddNumbered(menu, "Commit", kProceed);
  return MENU_Display(menu);
}

void SayPortIsFull(const DeviceRecord& port) {
  MenuPrint("Selected HBA %s already has the max number of vPorts!\n",
            ColonHex(port.wwpn()).c_str());
}

void SayInvalidName() {
  MenuPrint("Invalid WWN detected. Please check your inputs and try again\n");
}

Answer<int> AskPlainYesOrNo(const std::string& question) {
  MenuPrint("\n\t%s\n\n\t1: Yes\n\t2: No\n\n\t\tEnter Selection: ", question.c_str());
  return VUMO_GetMenuUserInput();
}

Answer<int> AskToRefresh() {
  return AskPlainYesOrNo("Would you like to refresh the configuration\n\tfor current host?");
}

}  // namespace kavu
