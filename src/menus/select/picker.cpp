#include "menus/select/picker.h"

#include "inventory/targets.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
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

bool RefusesUnreadLuns(const DeviceRecord& port, const TargetRecord& target) {
  const std::optional<Outcome> unread = UnreadLunsOf(port, target);
  if (unread) SayAndPause("%s", unread->message.c_str());
  return unread.has_value();
}

Pick PickLun(TargetRecord& target, const PickList& list,
             const std::function<std::string(const LunRecord&)>& describe) {
  if (target.luns.empty()) return {kNoLuns};
  std::vector<PickEntry> entries;
  for (LunRecord& lun : target.luns) {
    entries.push_back({describe(lun), {.target = &target, .lun = &lun}});
  }
  return PickAmong(list, entries);
}

}  // namespace kavu
