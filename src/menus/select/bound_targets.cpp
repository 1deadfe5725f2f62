#include "menus/select/bound_targets.h"

#include "command/state.h"
#include "frame/format.h"
#include "frame/text.h"
#include "inventory/targets.h"
#include "menus/engine/context.h"
#include "menus/engine/prompts.h"
#include "menus/engine/target_text.h"
#include "report/lines.h"
#include "report/value_text.h"

namespace kavu {
namespace {

using TargetId = std::optional<uint16_t>;

constexpr uint16_t kLastTargetId = 254;

// Gives the record the id, if there is one, and passes that on.
TargetId Adopt(TargetRecord& target, TargetId id) {
  if (id) target.DiscTargetProperty.target_id = *id;
  return id;
}

// An id out of range is not shown for a target that never answered.
TargetId WithoutStrayId(const TargetRecord& target, TargetId id) {
  return id > kLastTargetId && Contains(target.vendor(), kNotAvailable) ? std::nullopt : id;
}

// In the target lists it is shown as 0 for any other.
TargetId ListedId(const TargetRecord& target, TargetId id) {
  const TargetId shown = WithoutStrayId(target, id);
  return shown > kLastTargetId ? TargetId(0) : shown;
}

std::string BindLines(bool bound, TargetId id) {
  return DetailLine("Bind", YesNoText(bound)) +
         DetailLine("Target ID", id ? std::to_string(*id) : "");
}

}  // namespace

Pick MENU_Display_Select_Targets_For_PersitentBinding_On_HBA(DeviceRecord& port,
                                                             const BoundId& requested,
                                                             bool by_port_name,
                                                             const std::string& title) {
  const PickList list{.title = title, .extras = {{"All Target(s)", kAllBindingsChosen}}};
  return PickTarget(port, list, [&](TargetRecord& target) {
    const TargetId id = Adopt(target, requested(target, by_port_name));
    target.Unbound = !id;
    return TargetSummary(port, target) + BindLines(id.has_value(), ListedId(target, id));
  });
}

Pick MENU_Display_Select_Targets_For_SelectiveLUN_On_HBA(DeviceRecord& port,
                                                         const BindingLookups& lookups,
                                                         const std::string& title) {
  const bool by_port_name = BindsByPortName(port);
  return PickTarget(port, {.title = title}, [&](TargetRecord& target) {
    const TargetId requested = Adopt(target, lookups.requested(target, true));
    const TargetId stored = Adopt(target, lookups.stored(target, by_port_name));
    target.Unbound = !requested;
    return TargetSummary(port, target) +
           BindLines(stored.has_value(), ListedId(target, requested ? requested : stored));
  });
}

Pick MENU_Display_SelectiveLuns_Via_Targets_in_HBA(DeviceRecord& port, TargetRecord* target,
                                                   const BindingLookups& lookups,
                                                   const std::string& title) {
  if (!BindsByPortName(port)) {
    SayAndPause(kNeedsBindingByNameText);
    return {VUMO_RETURN_TO_PREV_MENU};
  }
  if (!target) {
    const Pick first = MENU_Display_Select_Targets_For_SelectiveLUN_On_HBA(port, lookups, title);
    if (!first.target) return first;
    target = first.target;
  }
  std::string details = ProductLines(port, *target) + AddressLines(*target);
  if (command.bPersistentBinding || command.bSelectiveLUN) {
    const TargetId stored = Adopt(*target, lookups.stored(*target, true));
    details += BindLines(stored.has_value(), WithoutStrayId(*target, stored));
  }
  const PickList list{.title = "Selective LUN Mapping",
                      .context = WithHBA(&port),
                      .extras = {{"All LUNs", kAllMasksChosen}},
                      .on_back = kLeftMaskingList};
  const Pick pick = PickLun(port, *target, list, [&](const LunRecord& lun) {
    return Format("LUN %3d", lun.LunID) + details;
  });
  return pick.result == kAllMasksChosen ? Pick{kAllMasksChosen, target} : pick;
}

}  // namespace kavu
