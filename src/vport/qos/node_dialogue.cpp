#include "vport/qos/node_dialogue.h"

#include <optional>
#include <span>

#include "frame/console.h"
#include "frame/format.h"
#include "frame/input.h"
#include "inventory/device_list.h"
#include "inventory/qos.h"
#include "vport/qos/settings.h"
#include "vport/vport_status.h"

namespace kavu {
namespace {

constexpr char kUnspecified[] = "[Unspecified]";
constexpr char kBarBlock = '\xFE';
constexpr uint16_t kQoSByRate = 2;

// A way out of a state in which the share cannot be changed.
struct StateChoice {
  const char* text;
  bool enable;
  bool lock;
};
constexpr StateChoice kWhenLockedAndDisabled[] = {
    {"ENABLE and UNLOCK", true, false}, {"ENABLE", true, true}, {"UNLOCK", false, false}};
constexpr StateChoice kWhenDisabled[] = {{"ENABLE", true, false}};
constexpr StateChoice kWhenLocked[] = {{"UNLOCK", true, false}, {"DISABLE", false, true}};

std::optional<int> ReadNumber(int least, int most) {
  const Answer<int> answer = VUMO_GetMenuUserInput();
  if (!answer.accepted()) {
    CV_Unicode_StdPrint("\n\tError : Read error encountered!\n");
  } else if (answer.value < least || answer.value > most) {
    CV_Unicode_StdPrint("\n\tError : Invalid Selection...\n");
  } else {
    return answer.value;
  }
  return std::nullopt;
}

int StoreStates(QoSvPortEntry& node, const AdapterEntry& entry, bool enable, bool lock) {
  if (enable != node.QoSSettingEnable) {
    if (const int result = SetQoSEnableState(entry, enable)) return result;
    node.QoSSettingEnable = enable;
  }
  if (lock != node.QoSSettingLock) {
    if (const int result = SetQoSLockState(entry, lock)) return result;
    node.QoSSettingLock = lock;
  }
  return 0;
}

int OfferStates(QoSvPortEntry& node, const AdapterEntry& entry, const char* state,
                std::span<const StateChoice> choices) {
  CV_Unicode_StdPrint("\n  Adapter : %s  is currently %s", ColonHex(node.wwpn).c_str(), state);
  int number = 1;
  for (const StateChoice& choice : choices)
    CV_Unicode_StdPrint("  %d. %s\n", number++, choice.text);
  CV_Unicode_StdPrint("  %d. Return to Previous Menu\n\n  Enter Selection : ", number);
  const auto answer = ReadNumber(1, number);
  if (!answer) return kVportRequestFailed;
  if (*answer == number) return 0;
  return StoreStates(node, entry, choices[*answer - 1].enable, choices[*answer - 1].lock);
}

int LockAndApply(QoSvPortEntry& node, const AdapterEntry& entry) {
  CommitChangesToAdapterList();
  const DeviceRecord* vport = FindDeviceInDeviceListByAdapterEntry(&entry);
  if (!vport) return kNoMatchingVport;
  const int result = SetvPortQoS(*vport, {.type = entry.QoSType, .value = entry.QoSVal});
  return result != 0 ? result : StoreStates(node, entry, true, true);
}

int AskForShare(QoSvPortEntry& node, QoSvPortList& list, const AdapterEntry& entry) {
  constexpr int kApplyNow = 1;
  constexpr int kApplyLater = 2;
  CV_Unicode_StdPrint("\n  Enter Bandwidth Percent [0-%d]: ", list.MaxRemainingPercentageBW);
  const auto percent = ReadNumber(0, kMaxBandwidthPercentage);
  if (!percent) return kVportRequestFailed;
  bool taken = false;
  if (const int result = SetPercentBwFor(node, list, *percent, taken)) {
    CV_Unicode_StdPrint("\n\tError :  Can't allocate the bandwidth\n");
    return result;
  }
  CV_Unicode_StdPrint(
      "  1. LOCK and apply new setting\n  2. Return to Previous Menu with new value (apply setting "
      "later)\n\n  Enter Selection : ");
  const auto answer = ReadNumber(kApplyNow, kApplyLater);
  if (!answer) return kVportRequestFailed;
  return *answer == kApplyNow ? LockAndApply(node, entry) : 0;
}

std::string ShareText(const QoSvPortEntry& node) {
  if (node.bandwidth_type == kBandwidthAsPercentage) return Format("[%d%%]", node.QoSVal);
  if (node.bandwidth_type != kBandwidthAsSpeed) return "[X]";
  return Format("[%1.02f Gbps]", PercentageToSpeed(node.QoSVal, node.PortSpeed));
}

}  // namespace

const char* PrintQoSType(const QoSvPortEntry& node) {
  if (node.QoSType == kQoSByPriority) return "[Priority]";
  return node.QoSType == kQoSByBandwidth || node.QoSType == kQoSByRate ? "[BW]" : kUnspecified;
}

const char* PrintBwType(const QoSvPortEntry& node) {
  if (node.bandwidth_type == kBandwidthAsPercentage) return "[Percent]";
  return node.bandwidth_type == kBandwidthAsSpeed ? "[Rate]" : kUnspecified;
}

const char* PrintPriorityLevel(const QoSvPortEntry& node) {
  if (node.QoSVal == kPriorityHigh) return "[High]";
  if (node.QoSVal == kPriorityMedium) return "[Medium]";
  return node.QoSVal == kPriorityLow ? "[Low]" : kUnspecified;
}

const char* PrintLock(const QoSvPortEntry& node) {
  return node.QoSSettingLock ? "[QoSSettingLock]" : "[Unlocked]";
}

const char* PrintEnable(const QoSvPortEntry& node) {
  return node.QoSSettingEnable ? "[QoSSettingEnable]" : "[Diabled]";
}

std::string GetVirtualPortStr(const QoSvPortEntry& node) {
  if (node.QoSType == kQoSByPriority) {
    return Format(" %s %s %s", PrintQoSType(node), PrintPriorityLevel(node), PrintEnable(node));
  }
  if (node.QoSType != kQoSByBandwidth) return " ";
  return Format(" %s %s %s %s %s\n    ", PrintQoSType(node), PrintBwType(node),
                ShareText(node).c_str(), PrintEnable(node), PrintLock(node)) +
         std::string(std::max(node.QoSVal + 1, 0) / 2, kBarBlock);
}

void PrintWwpn(const Wwn& wwpn) { vumoPrint("%s", ColonHex(wwpn).c_str()); }

int SelectAndSetBandwidth(size_t list_index, size_t node_index) {
  if (list_index >= masterList.size()) return kNotInQoSList;
  QoSvPortList& list = masterList[list_index];
  if (node_index >= list.nodes.size()) return kQoSNodeMissing;
  QoSvPortEntry& node = list.nodes[node_index];
  const AdapterEntry* entry = FindAdapterInAdapterListByWWN(node.wwpn);
  if (!entry) return kNoMatchingVport;

  if (node.QoSSettingEnable) {
    if (!node.QoSSettingLock) return AskForShare(node, list, *entry);
    return OfferStates(node, *entry, "LOCKED and ENABLED\n ", kWhenLocked);
  }
  if (!node.QoSSettingLock)
    return OfferStates(node, *entry, "UNLOCKED and DISABLED\n", kWhenDisabled);
  return OfferStates(node, *entry, "LOCKED and DISABLED\n", kWhenLockedAndDisabled);
}

}  // namespace kavu
