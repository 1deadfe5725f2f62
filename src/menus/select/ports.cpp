#include "menus/select/ports.h"

#include <vector>

#include "flash/update_path.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/text.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/chip_set.h"
#include "inventory/device_list.h"
#include "inventory/flash_position.h"
#include "menus/engine/context.h"
#include "menus/select/port_rules.h"
#include "report/port_walk.h"
#include "tables/versions.h"

namespace kavu {
namespace {

// A menu whose numbered items stand for ports. Their texts carry the numbers.
class PortMenu {
 public:
  PortMenu(const std::string& title, ItemStyle style, int on_back)
      : menu_{.title = title,
              .style = style,
              .policy = {.on_back = on_back, .refusal = Refusal::kOwnLine}} {}

  int next_number() const { return numbered_ + 1; }
  size_t size() const { return ports_.size(); }

  void Add(DeviceRecord& port, bool selectable, const std::string& text) {
    menu_.items.push_back({.text = text, .selectable = selectable});
    ports_.push_back(&port);
    if (selectable) ++numbered_;
  }
  void ExtendLast(const std::string& text) { menu_.items.back().text += text; }
  // A port that could not be opened or read is no item: the list names it above the ports.
  bool SkipsUnread(const DeviceRecord& port) {
    if (!port.identity_unread) return false;
    unread_ += PortUnread(port).message + '\n';
    menu_.context = [note = unread_] { return note; };
    return true;
  }

  void AddTrailer(bool offer_all) {
    if (offer_all)
      menu_.items.push_back({Format(" %2d: All HBAs", next_number()), kAllPortsChosen});
    menu_.items.push_back(BackItem());
  }

  // A number up to `silent_up_to` that is nobody's shows the list again without a word.
  PortPick Pick(size_t silent_up_to = 0) {
    menu_.policy.silent_up_to = silent_up_to;
    const MenuChoice choice = Choose(menu_);
    if (!choice.index || *choice.index >= ports_.size()) return {choice.code};
    return {0, ports_[*choice.index]};
  }

 private:
  Menu menu_;
  std::vector<DeviceRecord*> ports_;
  int numbered_ = 0;
  std::string unread_;
};

// Tells, port after port, whether the serial number has changed.
class CardBoundary {
 public:
  bool StartsCard(const DeviceRecord& port) {
    std::string serial = GetAdapterSerialNo(port);
    const bool starts = !SameWord(serial, previous_);
    previous_ = std::move(serial);
    return starts;
  }

 private:
  std::string previous_;
};

std::string ModelLine(const DeviceRecord& port) {
  return Format("%s Model %s", isFCOeHBA(port) ? "CNA" : "HBA", DisplayModel(port).c_str());
}

// The screen indents an item's first line; this brings a further one under it.
constexpr char kNextLine[] = "\n    ";

std::string NumberField(bool selectable, int number) {
  return selectable ? Format(" %2d: ", number) : "     ";
}

std::string PortItem(DeviceRecord& port, bool starts_card, bool selectable, int number) {
  const bool is_virtual = isVirtualPortHBA(port);
  return (starts_card ? ModelLine(port) + kNextLine : "") + NumberField(selectable, number) +
         Format("%-5s %2d: WWPN: %s %s", is_virtual ? "vPort" : "Port",
                is_virtual ? GetVirtualPortID(port) : GetPortIndex(port),
                ColonHex(port.wwpn()).c_str(), PortStateText(port).c_str());
}

std::string EngineItem(bool starts_card, bool selectable, int number) {
  if (starts_card && !selectable) return "\n          FCoE Engine";
  return (starts_card ? kNextLine : "") + NumberField(selectable, number) + "FCoE Engine ";
}

std::string CardPortLine(DeviceRecord& port, bool first) {
  const std::string state = PortStateText(port);
  if (isFCOeHBA(port)) return "\n          FCoE Engine" + state;
  return Format("%s          Port %2d WWPN: %s %s", first ? "" : "\n", GetPortIndex(port),
                ColonHex(port.wwpn()).c_str(), state.c_str());
}

// The update menus compare a file's version with the one that this leaves in the table's record.
void ReadTableVersion(const DeviceRecord& port, FlashTask task, ChipSet chips) {
  if (!chips.Has(port.chip_type())) return;
  if (task == FlashTask::kSavePreload || task == FlashTask::kUpdatePreload) {
    GetFwPreloadVersionFromAdapter(port);
  } else if (task == FlashTask::kUpdateMpi || task == FlashTask::kSaveMpi) {
    GetMpiCfgVersionFromAdapter(port);
  }
}

}  // namespace

PortPick MENU_Display_Select_HBA_Port(const std::string& title, uint8_t type_option,
                                      bool include_virtual_ports) {
  if (GetMyDeviceList().empty()) return {VUMO_RETURN_TO_PREV_MENU};
  PortMenu menu(title, ItemStyle::kSelfNumbered, VUMO_RETURN_TO_PREV_MENU);
  CardBoundary cards;
  // Not a walk: the menu lists the ports to pick one from.
  for (DeviceRecord& port : GetMyDeviceList()) {
    if (menu.SkipsUnread(port)) continue;
    const bool starts_card = cards.StartsCard(port);
    if (!PassesTypeOption(port, type_option, include_virtual_ports)) continue;
    menu.Add(port, true, PortItem(port, starts_card, true, menu.next_number()));
  }
  return menu.Pick();
}

PortPick MENU_Display_HBA_Optional(const std::string& title, const PortListOptions& options) {
  PortMenu menu(title, ItemStyle::kLastNumbered, VUMO_RETURN_TO_MAIN_MENU);
  CardBoundary cards;
  int port_number = 1;
  // Not a walk: the menu lists the ports to pick one from.
  for (DeviceRecord& port : GetMyDeviceList()) {
    if (menu.SkipsUnread(port)) continue;
    const bool starts_card = cards.StartsCard(port);
    if (options.skip_virtual_ports && isVirtualPortHBA(port)) continue;
    if (FindAdapterInAdapterListByWWN(port.wwpn())) port_number = GetPortIndex(port);
    const bool selectable = PassesMode(port, options.mode, port_number);
    menu.Add(port, selectable,
             isFCOeHBA(port) ? EngineItem(starts_card, selectable, menu.next_number())
                             : PortItem(port, starts_card, selectable, menu.next_number()));
  }
  menu.AddTrailer(options.offer_all);
  MenuTrace("MENU_Display_HBALimitMenu: iTotalAdapters=%d bAllHBAOption=%d\n",
            static_cast<int>(menu.size()), options.offer_all);
  return menu.Pick();
}

PortPick MENU_Display_Select_MULTIPLE_HBAs_For_OptionROMCmd(const std::string& title,
                                                            FlashTask task, uint32_t capacity) {
  DeviceList& ports = GetMyDeviceList();
  if (ports.empty()) return {VUMO_RETURN_TO_PREV_MENU};
  PortMenu menu(title, ItemStyle::kLastNumbered, VUMO_RETURN_TO_MAIN_MENU);
  CardBoundary cards;
  // Not a walk: the menu lists the ports to pick one from.
  for (DeviceRecord& port : ports) {
    if (menu.SkipsUnread(port)) continue;
    const bool starts_card = cards.StartsCard(port);
    if (isVirtualPortHBA(port)) continue;
    if (isFCOeHBA(port)) {
      menu.Add(port, false, (starts_card ? ModelLine(port) : "") + "\n         FCoE Engine");
      continue;
    }
    const int position = disableOptionROMCmdOnHBA(port);
    const bool selectable = PortSuitsTask(port, task, position);
    menu.Add(port, selectable,
             PortItem(port, starts_card && !(selectable && position == kOddPortPerPort), selectable,
                      menu.next_number()));
  }
  const bool offer_all = capacity > ports.size();
  menu.AddTrailer(offer_all);
  const PortPick pick = menu.Pick(ports.size() + (offer_all ? 2 : 1));
  if (pick.result == VUMO_RETURN_TO_PREV_MENU) MenuTrace("Selected VUMO_RETURN_TO_PREV_MENU");
  if (pick.port) ReadTableVersion(*pick.port, task, {kChip2532, kChip8001});
  return pick;
}

PortPick MENU_Display_Select_HBA_Level(const std::string& title, FlashTask task) {
  if (GetMyDeviceList().empty()) return {VUMO_RETURN_TO_PREV_MENU};
  PortMenu menu(title, ItemStyle::kSelfNumberedWide, VUMO_RETURN_TO_PREV_MENU);
  CardBoundary cards;
  size_t listed_ports = 0;
  // Not a walk: the menu lists the ports to pick one from.
  for (DeviceRecord& port : GetMyDeviceList()) {
    if (menu.SkipsUnread(port) || isVirtualPortHBA(port)) continue;
    ++listed_ports;
    if (!cards.StartsCard(port)) {
      menu.ExtendLast(' ' + CardPortLine(port, false));
      continue;
    }
    const bool selectable = CardSuitsTask(port, task);
    menu.Add(port, selectable,
             (selectable ? Format("%2d: ", menu.next_number()) : "    ") +
                 "HBA Model: " + DisplayModel(port) + '\n' + CardPortLine(port, true));
  }
  const PortPick pick = menu.Pick(listed_ports);
  if (!pick.port) return pick;
  constexpr ChipSet kVersioned = {kChip2532, kChip8001, kChip8031, kChip2031};
  ReadTableVersion(*pick.port, task, kVersioned);
  const bool serdes = task == FlashTask::kSaveSerdes || task == FlashTask::kUpdateSerdes;
  if (serdes && kVersioned.Has(pick.port->chip_type())) GetSerdesVersionFromAdapter(*pick.port);
  return pick;
}

}  // namespace kavu
