// Showing and changing the alias of an adapter or a port.
#pragma once

#include <string>

#include "adapter/alias.h"

namespace kavu {

// Sets the alias of a port, or of its whole card, and reports the outcome. Returns the number of
// ports for which that failed, or 8 without a port.
int UpdateAdapterAlias(const DeviceRecord* port, const std::string& alias, AliasKind kind);
// As a line or as an XML document. Always 0.
int DisplayAdapterAlias(const DeviceRecord& port, AliasKind kind);

}  // namespace kavu
