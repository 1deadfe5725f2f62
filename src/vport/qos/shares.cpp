// Dividing a physical port's bandwidth among its virtual ports.
#include <algorithm>
#include <utility>

#include "frame/log.h"
#include "vport/qos/bandwidth_lists.h"
#include "vport/vport_status.h"

namespace kavu {
namespace {

using NodeTest = bool (*)(const QoSvPortEntry& node);

bool IsLocked(const QoSvPortEntry& node) { return node.QoSSettingLock; }
bool IsUnlocked(const QoSvPortEntry& node) { return !node.QoSSettingLock; }

int CountOf(const QoSvPortList& list, NodeTest counts) {
  return static_cast<int>(std::count_if(list.nodes.begin(), list.nodes.end(), counts));
}

int SharesOf(const QoSvPortList& list, NodeTest counts) {
  int sum = 0;
  for (const QoSvPortEntry& node : list.nodes) sum += counts(node) ? node.QoSVal : 0;
  return sum;
}

bool CanGiveTo(const QoSvPortEntry& other, const QoSvPortEntry& node) {
  return other.wwpn != node.wwpn && IsUnlocked(other) && other.QoSVal > 0;
}

// Lowers the other unlocked shares until `percent` fits: to nothing when all of them are wanted,
// and otherwise by one percent each in turn.
void StealPercentFromOthers(const QoSvPortEntry& node, QoSvPortList& list, int percent, bool all) {
  for (QoSvPortEntry& other : list.nodes) {
    if (all && CanGiveTo(other, node) && other.QoSSettingEnable) other.QoSVal = 0;
  }
  int excess = GetTotalPercentageBW(list, percent) - node.QoSVal - list.MaxPercentageBW;
  for (int before = 0; excess > 0 && excess != before;) {
    before = excess;
    for (QoSvPortEntry& other : list.nodes) {
      if (excess == 0 || !CanGiveTo(other, node)) continue;
      --other.QoSVal;
      --excess;
    }
  }
}

int StealPercentBwFor(QoSvPortEntry& node, QoSvPortList& list, int percent) {
  if (const int result = CalculateRemainingPercentageBW(list)) return result;
  if (percent > list.MaxRemainingPercentageBW) return kBandwidthExhausted;
  const int unlocked = GetUnlockedPercentBw(list);
  const int unused = list.MaxRemainingPercentageBW - unlocked;
  if (percent <= unused) return SetQoSValType(node, list, percent);
  const int held_by_others = unlocked - node.QoSVal;
  StealPercentFromOthers(node, list, percent,
                         held_by_others > 0 && percent - unused >= held_by_others);
  return 0;
}

}  // namespace

int GetNumOfUnlockedPorts(const QoSvPortList& list) { return CountOf(list, IsUnlocked); }
int GetNumOfLockedPorts(const QoSvPortList& list) { return CountOf(list, IsLocked); }
int GetUnlockedPercentBw(const QoSvPortList& list) { return SharesOf(list, IsUnlocked); }
int GetLockedPercentBw(const QoSvPortList& list) { return SharesOf(list, IsLocked); }

int GetUnlockedReservedPercentBw(const QoSvPortEntry& node, const QoSvPortList& list) {
  return static_cast<int>(std::count_if(
      list.nodes.begin(), list.nodes.end(),
      [&](const auto& other) { return IsUnlocked(other) && other.wwpn != node.wwpn; }));
}

int GetTotalPercentageBW(const QoSvPortList& list, int more) {
  return more + GetLockedPercentBw(list) + GetUnlockedPercentBw(list);
}

int CalculateRemainingPercentageBW(QoSvPortList& list) {
  const int locked = SharesOf(
      list, [](const QoSvPortEntry& node) { return IsLocked(node) && node.QoSSettingEnable; });
  const int disabled =
      SharesOf(list, [](const QoSvPortEntry& node) { return !node.QoSSettingEnable; });
  if (locked > list.MaxPercentageBW) return kBandwidthExhausted;
  list.MaxRemainingPercentageBW = list.MaxPercentageBW - locked - disabled;
  return 0;
}

int InitializePortListValues(QoSvPortList& list) {
  list.MaxPercentageBW = kMaxBandwidthPercentage;
  return CalculateRemainingPercentageBW(list);
}

int SetQoSValType(QoSvPortEntry& node, QoSvPortList& list, int percent) {
  if (percent > kMaxBandwidthPercentage) return kPercentageTooHigh;
  if (node.QoSType != kQoSByBandwidth) return kInvalidQoSType;
  const int previous = std::exchange(node.QoSVal, percent);
  const int result = CalculateRemainingPercentageBW(list);
  if (result != 0) node.QoSVal = previous;
  return result;
}

int SetPercentBwFor(QoSvPortEntry& node, QoSvPortList& list, int percent, bool& taken) {
  if (percent < node.QoSVal) return SetQoSValType(node, list, percent);
  const int result = StealPercentBwFor(node, list, percent);
  if (result == 0) {
    taken = true;
    return SetQoSValType(node, list, percent);
  }
  if (result == kBandwidthExhausted) {
    Trace("SetPercentBwFor: Percentage overflow error");
  } else {
    Trace("SetPercentBwFor: Error %d", result);
  }
  return result;
}

}  // namespace kavu
