#include "flash/card_walk.h"

namespace kavu {

WalkResult WalkFlashCards(const FlashWalk& flash, const PortVisitor& visit) {
  const CardWrites card = {
      .writes_card = [&](const DeviceRecord& port) { return !flash.writes || flash.writes(port); },
      .left_for_card =
          [&](const DeviceRecord& port, const DeviceRecord& unread) {
            return flash.left ? flash.left(port, unread) : PortUnread(unread).result;
          },
      .say_unread = [&](const DeviceRecord&, const Outcome& unread) { return flash.say(unread); }};
  const PortWalk walk = {
      .filter = flash.filter, .once_per_adapter = flash.once_per_adapter, .keeps_statuses = true};
  return WalkReportPorts(walk, visit, card);
}

}  // namespace kavu
