// What the binding and selective LUN menus share.
#pragma once

#include "menus/select/bound_targets.h"

namespace kavu {

// True, after saying why and waiting, when the driver's store may not be changed.
bool RefusesStore();

// The binding list and the persistent devices, for the lists of targets.
BindingLookups ListedBindings();

}  // namespace kavu
