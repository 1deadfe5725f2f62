// The older way to save: the stored bindings are merged into the command line's list first.
#pragma once

#include "persist/target_items.h"

namespace kavu {

// Whether the binding list gives the target's id to an unrelated target.
bool FindAndUpdateTargetInTargetItemList(const TargetItem& target);
// Gives the target's persistent device its id, and requests the former one for the device that held
// it. False when there is nothing to change, or the binding list is empty.
bool FindTargetInTargetItemList(const TargetItem& target, bool by_port_name);
// Whether the binding list has the target with its id. By port id, an item with another id is
// carried over to the persistent devices on the way.
bool SearchTargetItemList(const TargetItem& target, bool by_port_name);

// Add the persistent devices, or the port's stored entries, to the command line's list. 0, 8, 110,
// or 114 when the bind type or the store cannot be read, which a save must not follow.
int updateTargetPersistentBindingList(const DeviceRecord* port);
int updateTargetPersistentList(const DeviceRecord* port);

// The first of those, the save and its message.
int saveTargetDataOld(const DeviceRecord* port);

}  // namespace kavu
