#include "menus/driver/store_access.h"

#include "frame/input.h"
#include "menus/engine/screen.h"
#include "persist/stored_data.h"
#include "persist/target_items.h"

namespace kavu {
namespace {

BoundId LookUpIn(TargetItems& list) {
  return [&list](const TargetRecord& target, bool by_port_name) {
    const TargetItem* item = FindSameTarget(list, ItemOf(target), by_port_name);
    return item ? std::optional(item->id) : std::nullopt;
  };
}

}  // namespace

bool RefusesStore() {
  const int found = DetectFailOverConfigBySBMAllHBAs();
  if (found == kOk) return false;
  MenuPrint("%s  \n\t\tHit <Enter> to continue: ",
            found == kFailoverConfigured
                ? "Feature is not support with failover driver!"
                : "Unable to read persistent data from persistent storage.");
  VUMO_GetEnterKeystroke();
  return true;
}

BindingLookups ListedBindings() {
  return {.requested = LookUpIn(bindings.g_headtargetitemlist),
          .stored = LookUpIn(bindings.g_GetDevicePersisListWWNList)};
}

}  // namespace kavu
