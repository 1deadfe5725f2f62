#pragma once

namespace kavu {

struct DeviceRecord;

// Showing, making and removing the bindings of a port's targets.
int TargetPersistentBindingMenu(DeviceRecord* port);

}  // namespace kavu
