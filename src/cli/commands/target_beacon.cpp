// The beacon of targets.
#include "info/targets/target_beacon.h"

#include "cli/family.h"
#include "inventory/beacon_targets.h"

namespace kavu {
namespace {

constexpr size_t kFirstTarget = 2;
// The list holds one entry fewer than the words after the adapter, so the state word, which is
// passed last, always finds it full.
constexpr int kBeaconListFull = 132;

// A target that is named twice is listed once.
int ParseTargetBeaconParameters(const std::string& word, const std::string& mode, size_t capacity,
                                size_t number) {
  if (number + 1 >= capacity && !word.empty()) return kBeaconListFull;
  Wwn& target = command.targetWWPortName;
  if (const int code = TakeWwn(word, target, kInvalidWwpnText, kBadWwnWord)) return code;
  if (!FindTargetInBeaconList(target)) AddTargetToBeaconTargetList(nullptr, target, mode, number);
  return 0;
}

// Any number of targets, and then the mode.
ParseResult ParseTargetBeacon(const Words& words) {
  if (command.bAllHBA) return Refuse(kSingleAdapterRequired);
  const size_t last = words.count() - 1;
  if (last > kFirstTarget) ParseTargetId(words[kFirstTarget]);
  if (!words.Is(last, "on preset 0 1")) return Refuse(kRefuseOption);
  const size_t capacity = words.count() - kFirstTarget;
  for (size_t at = kFirstTarget; at <= last; ++at) {
    const int code =
        ParseTargetBeaconParameters(words[at], words[last], capacity, at - kFirstTarget);
    if (code != 0) return code;
  }
  return 0;
}

constexpr CommandWord kWords[] = {
    {.forms = "-tb /tb",
     .flag = &CommandState::bTargetBeacon,
     .discovers_targets = true,
     .min_count = 3,
     .bad_count = kRefuseOperand,
     .adapter = AdapterForm::kAny,
     .tail = ParseTargetBeacon},
};

int BlinkTargets(DeviceRecord& port) {
  if (const int refusal = UpdateTargetBeaconControlFlag(port)) return refusal;
  return CreateThreadForTargetBeacon(port);
}

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bTargetBeacon, .port = BlinkTargets},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
