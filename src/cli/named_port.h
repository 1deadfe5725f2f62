#pragma once

#include "command/state.h"

namespace kavu {

// Calls the one of two handlers that takes the port as the user named it. Their reports differ.
template <auto kByName, auto kByInstance, typename... Operands>
int ForNamedPort(const Operands&... operands) {
  if (command.bSearchByDevWWPN) return kByName(command.deviceWWPortName, operands...);
  return kByInstance(command.deviceNumber, operands...);
}

}  // namespace kavu
