// The frame of the lists whose items stand for targets or LUNs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "inventory/records.h"
#include "menus/engine/menu.h"

namespace kavu {

// Results of the lists, besides the navigation codes.
inline constexpr int kNoTargets = -11;
inline constexpr int kNoLuns = -12;
inline constexpr int kAllTargetsChosen = -13;
inline constexpr int kNoPortGiven = -15;
inline constexpr int kLeftMaskingList = -19;
inline constexpr int kApplyToTargets = -20;
inline constexpr int kAllBindingsChosen = -21;
inline constexpr int kAllMasksChosen = -22;
inline constexpr int kAllLunsChosen = -23;
inline constexpr int kNoPorts = -24;
inline constexpr int kNoPersistentNames = -29;

// After a choice `result` is the number of records listed. Else it is negative.
struct Pick {
  int result;
  TargetRecord* target = nullptr;
  LunRecord* lun = nullptr;
  DeviceRecord* port = nullptr;  // only from the list of all ports' LUNs
};

struct PickList {
  std::string title;
  MenuContext context;
  std::vector<MenuItem> extras;  // after the records; a choice gives the item's value
  int on_back = VUMO_RETURN_TO_PREV_MENU;
};

// A record of a list; `pick.result` is filled in.
struct PickEntry {
  std::string text;
  Pick pick;
};
Pick PickAmong(const PickList& list, const std::vector<PickEntry>& entries);

// The entries of the port's targets that pass `filter`, each refreshed before it is described.
std::vector<PickEntry> TargetEntries(const DeviceRecord& port,
                                     const std::function<std::string(TargetRecord&)>& describe,
                                     const std::function<bool(const TargetRecord&)>& filter = {});
// Lists all targets under the port's block; kNoTargets without a screen when there are none.
Pick PickTarget(DeviceRecord& port, PickList list,
                const std::function<std::string(TargetRecord&)>& describe);
// True, after saying why (PortUnread), when the port's target list was not read whole: nothing is
// picked from it nor changed on all of it, since a target picked could be another than the one
// meant, and "all" could miss one.
bool RefusesUnreadTargets(const DeviceRecord& port);
// True, after saying why (UnreadLunsOf), when the target's LUN list was not read whole: nothing
// is picked from it.
bool RefusesUnreadLuns(const DeviceRecord& port, const TargetRecord& target);
// The lines that a list of the LUNs of `ports` shows above them: for each port whose targets, and
// each target whose LUNs, were not read whole, what the reports say below what they read. Empty
// when all was read.
std::string UnreadNote(const std::vector<const DeviceRecord*>& ports);
// Lists the target's LUNs, under the words of UnreadLunsOf when they were not read whole; kNoLuns
// without a screen when there are none.
Pick PickLun(const DeviceRecord& port, TargetRecord& target, PickList list,
             const std::function<std::string(const LunRecord&)>& describe);

}  // namespace kavu
