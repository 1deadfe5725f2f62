// The walk of an update over all ports of the adapters' flash, which the ports of a card share.
#pragma once

#include <functional>

#include "report/port_walk.h"

namespace kavu {

// Visits the ports that pass `filter`, or the first of each card's. A port that could not be read
// is named with `say` and fails the walk. A port whose visit `writes` its card (null: every port's
// does) is not visited while a port of its card could not be read, nor while any port could not be
// opened, and `left` tells what holds there and gives its result.
struct FlashWalk {
  PortFilter filter = IsNotVirtualPort;
  bool once_per_adapter = false;
  std::function<bool(const DeviceRecord& port)> writes;
  std::function<int(const Outcome& unread)> say = Report;
  std::function<int(const DeviceRecord& port, const DeviceRecord& unread)> left;
};
WalkResult WalkFlashCards(const FlashWalk& flash, const PortVisitor& visit);

}  // namespace kavu
