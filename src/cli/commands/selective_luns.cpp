// LUN masking.
#include "cli/family.h"
#include "inventory/targets.h"
#include "persist/lun_masking.h"
#include "persist/lun_report.h"
#include "persist/stored_data.h"

namespace kavu {
namespace {

constexpr size_t kFirstGroup = 2;
constexpr size_t kGroupSize = 4;
constexpr size_t kAllTargetsCount = 4;
constexpr size_t kOneTargetCount = 5;

int ParseSelectiveLUNParameters(const std::string& node, const std::string& port,
                                const std::string& lun, const std::string& state) {
  if (const int code = ParseTargetWWNAndLunId(node, port, lun)) return code;
  const bool enable = IsOneOf(state, "1 select enable");
  if (!enable && !IsOneOf(state, "0 unselect disable")) {
    return Refuse(kUnsupportedOption, "Invalid option - 0 for disable, 1 for enable!");
  }
  AddLunItemToList({command.targetWWNodeName, command.targetWWPortName, command.lunID, enable});
  return 0;
}

// "select" or "unselect", and then "all" or a target's names.
int ParseWholeTargets(const Words& words) {
  if (!words.Is(2, "select unselect")) return Refuse(kRefuseMissingInput);
  const bool selects = words.Is(2, "select");
  if (words.count() == kOneTargetCount) {
    (selects ? command.bSelectiveTargetLUN : command.bUnSelectiveTargetLUN) = true;
    return ParseTargetWWN(words[3], words[4]);
  }
  if (!words.Is(3, "all")) return RefuseWord(words[3]);
  (selects ? command.bSelectiveAllLUN : command.bUnSelectiveAllLUN) = true;
  return 0;
}

int ParseLunList(const Words& words) {
  command.bSelectiveLUNByList = true;
  const auto take = [&](size_t at) {
    return ParseSelectiveLUNParameters(words[at], words[at + 1], words[at + 2], words[at + 3]);
  };
  const bool accepted = HasWholeGroups(words, kFirstGroup, kGroupSize) &&
                        ForEachGroup(words, kFirstGroup, kGroupSize, take) == 0;
  return accepted ? 0 : Refuse(kRefuseMissingInput);
}

ParseResult ParseOperation(const Words& words) {
  command.bViewSelectiveAllLUN = words.Is(2, "info view");
  if (command.bViewSelectiveAllLUN) return 0;
  if (words.count() == kAllTargetsCount || words.count() == kOneTargetCount) {
    return ParseWholeTargets(words);
  }
  command.bViewSelectiveOneLUN = words.Is(5, "info view");
  if (command.bViewSelectiveOneLUN) return ParseTargetWWNAndLunId(words[2], words[3], words[4]);
  return ParseLunList(words);
}

constexpr CommandWord kWords[] = {
    {.forms = "-m /m",
     .flag = &CommandState::bSelectiveLUN,
     .discovers_targets = true,
     .min_count = 3,
     .adapter = AdapterForm::kOne,
     .tail = ParseOperation},
};

int RefuseBindingByPortId() {
  return ReportFailure(
      kBindsByPortId,
      "\nCurrent driver settings (bind by port ID) does not support selective\nLUN feature.");
}

int NeedsBindingByPortName(const DeviceRecord& port) {
  return BindsByPortName(port) ? 0 : RefuseBindingByPortId();
}

int ShowOneLun(DeviceRecord& port) {
  return retrieveLunDataSpecificTargetSpecificLun(&port, command.targetWWNodeName,
                                                  command.targetWWPortName, command.lunID);
}

int Change(const DeviceRecord& port) {
  if (const int refusal = NeedsPlainStore()) return refusal;
  // The guard takes a bind type that it could not read for binding by port name; a change may not.
  bool by_port_name = true;
  if (ReadBindType(port, by_port_name) != 0) {
    return ReportFailure(kPersistentReadFailed, "Unable to get Target/LUN data!");
  }
  if (!by_port_name) return RefuseBindingByPortId();
  if (command.bSelectiveLUNByList) return saveLunDataSpecificTargetSpecificLun(&port);
  const uint8_t change =
      command.bSelectiveTargetLUN || command.bSelectiveAllLUN ? kEnableLuns : kDisableLuns;
  if (command.bSelectiveTargetLUN || command.bUnSelectiveTargetLUN) {
    return saveLunDataSpecificTarget(&port, command.targetWWNodeName, command.targetWWPortName,
                                     change);
  }
  return command.bSelectiveAllLUN || command.bUnSelectiveAllLUN ? saveLunDataAll(&port, change) : 0;
}

constexpr Action kActions[] = {
    {.when = &CommandState::bViewSelectiveAllLUN,
     .port = [](DeviceRecord& port) { return retrieveLunDataAll(&port); }},
    {.when = &CommandState::bViewSelectiveOneLUN, .port = ShowOneLun},
    {.port = Change},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bSelectiveLUN,
     .needs = NeedsStandardDriver,
     .guards = {NeedsBindingByPortName},
     .actions = kActions,
     .release = FreeLunItemList},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
