// Removing bindings. Each operation reports its own end unless its comment says otherwise.
#pragma once

#include "frame/wwn.h"

namespace kavu {

struct DeviceRecord;

// Unbinds the port's target with this node name and keeps the others.
int UnbindSingleTarget(const DeviceRecord* port, const Wwn& node_name);
// Saves a binding list from which targets have been removed.
int UnbindTargetByNodeName(const DeviceRecord* port);

// Remove the port from the store, LUN masks included. The first finds it by its targets, the second
// in the store's list of adapters.
int UnbindAllTargetsSpecificHBA(const DeviceRecord* port);
int UnbindAllTargetsSingleHBA(const DeviceRecord* port);
// The first of them for every port. The result is that of the last port whose bindings could not be
// removed, else the last port's; `failure`, when given, gets the former (0 when none).
int UnbindAllTargetsAllHBAs(int* failure = nullptr);

// Removes the port from the store and returns the failover API's status, without a message.
int removeAllTargetPersistentDataSpecificHBA(const DeviceRecord* port);
// That for every port, with one message.
int DeleteAllTargetPersistentBindingAllHBAs();

// Remove a target from every port of the store. The second insists that this port binds it.
int unbindSpecificTargetPerHBA(const DeviceRecord* port, const Wwn& node_name);
int removeTargetPersistentDataSpecificTarget3(const DeviceRecord* port, const Wwn& node_name);

}  // namespace kavu
