#include "menus/select/picker.h"

#include "inventory/targets.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "report/port_walk.h"
#include "report/target_text.h"

namespace kavu {

Pick PickAmong(const PickList& list, const std::vector<PickEntry>& entries) {
  Menu menu{.title = list.title,
            .context = list.context,
            .policy = {.on_back = list.on_back, .refusal = Refusal::kOwnLine}};
  for (const PickEntry& entry : entries) {
    menu.items.push_back({entry.text, static_cast<int>(entries.size())});
  }
  menu.items.insert(menu.items.end(), list.extras.begin(), list.extras.end());

  const MenuChoice choice = Choose(menu);
  Pick pick = choice.index && *choice.index < entries.size() ? entries[*choice.index].pick : Pick{};
  pick.result = choice.code;
  return pick;
}

std::vector<PickEntry> TargetEntries(const DeviceRecord& port,
                                     const std::function<std::string(TargetRecord&)>& describe,
                                     const std::function<bool(const TargetRecord&)>& filter) {
  std::vector<PickEntry> entries;
  for (TargetRecord& target : port.targets()) {
    if (filter && !filter(target)) continue;
    RefreshTargetProperty(port, target);
    entries.push_back({describe(target), {.target = &target}});
  }
  return entries;
}

Pick PickTarget(DeviceRecord& port, PickList list,
                const std::function<std::string(TargetRecord&)>& describe) {
  if (port.targets().empty()) return {kNoTargets};
  list.context = WithHBA(&port);
  return PickAmong(list, TargetEntries(port, describe));
}

bool RefusesUnreadTargets(const DeviceRecord& port) {
  const std::optional<Outcome> unread = UnreadListing(port, Listing::kTargets);
  if (unread) SayAndPause("%s", unread->message.c_str());
  return unread.has_value();
}

bool RefusesUnreadLuns(const DeviceRecord& port, const TargetRecord& target) {
  const std::optional<Outcome> unread = UnreadLunsOf(port, target);
  if (unread) SayAndPause("%s", unread->message.c_str());
  return unread.has_value();
}

std::string UnreadNote(const std::vector<const DeviceRecord*>& ports) {
  std::string note;
  const auto add = [&](const std::optional<Outcome>& unread) {
    if (unread) note += (note.empty() ? "" : "\n") + unread->message;
  };
  // Not a walk: the note of what the menu's list could not read.
  for (const DeviceRecord* port : ports) {
    if (port->identity_unread || port->targets().incomplete()) add(PortUnread(*port));
    for (const TargetRecord& target : port->targets()) add(UnreadLuns(*port, target));
  }
  return note;
}

Pick PickLun(const DeviceRecord& port, TargetRecord& target, PickList list,
             const std::function<std::string(const LunRecord&)>& describe) {
  if (target.luns.empty()) return {kNoLuns};
  // A list that was not read whole says so above its LUNs, as the reports do below theirs.
  if (const std::optional<Outcome> unread = UnreadLunsOf(port, target)) {
    list.context = [context = list.context, note = unread->message] {
      return (context ? context() : "") + note + '\n';
    };
  }
  std::vector<PickEntry> entries;
  for (LunRecord& lun : target.luns) {
    entries.push_back({describe(lun), {.target = &target, .lun = &lun}});
  }
  return PickAmong(list, entries);
}

}  // namespace kavu
