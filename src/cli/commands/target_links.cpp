// The link speed toward each target, and the QoS levels of a target's LUNs.
#include "cli/family.h"
#include "frame/log.h"
#include "info/targets/target_report.h"
#include "inventory/beacon_targets.h"
#include "inventory/records.h"
#include "vport/link_speed.h"
#include "vport/lun_qos_commands.h"
#include "vport/lun_qos_items.h"

namespace kavu {
namespace {

constexpr char kAllTargetsForms[] = "-targets -t";
constexpr char kEveryTargetName[] = "00-00-00-00-00-00-00-00";

// A target that is named twice keeps its first speed.
int AddTargetToTargetCmdList(const std::string& name, const std::string& speed, uint32_t number) {
  Trace("AddTargetToTargetCmdList: enter...");
  Trace("AddTargetToTargetCmdList: Set Link Speed Mode");
  Wwn target{};
  if (TakeWwn(name, target, kInvalidWwpnText, kBadWwnWord) != 0 ||
      !IsOneOf(speed, "1 2 3 4 8 10 16 32 64 128")) {
    return RefuseWord(speed);
  }
  if (!FindTargetInBeaconList(target)) AddTargetToBeaconTargetList(nullptr, target, speed, number);
  return 0;
}

ParseResult ParseSpeedDisplay(const Words& words) {
  if (words.count() == 2 || words.Is(2, kAllTargetsForms)) {
    command.bGetTargetLinkSpeed = command.bAllTarget = true;
    // The code does not refuse the line.
    return words.count() == 2 ? 0 : Unprinted(kUnsupportedOperand);
  }
  RetrieveTargetWWPN(words[2]);
  if (command.bParseErr) return 0;
  if (command.bAllHBA) return Refuse(Naming(2));
  command.bGetTargetLinkSpeed = true;
  return 0;
}

ParseResult ParseLinkSpeed(const Words& words) {
  if (words.count() <= 3) return ParseSpeedDisplay(words);
  if (IsOddCount(words.count())) return Refuse(kRefuseMissingInput);
  if (words.count() == 4) {
    if (words.Is(2, kAllTargetsForms)) {
      command.bSetTargetLinkSpeed = command.bAllTarget = true;
      return AddTargetToTargetCmdList(kEveryTargetName, words[3], 1);
    }
    RetrieveTargetWWPN(words[2]);
    if (command.bParseErr) return 0;
    if (command.bAllHBA) return Refuse(kRefuseAllAdapters);
  }
  uint32_t number = 0;
  const auto add = [&](const std::string& name, const std::string& speed) {
    return AddTargetToTargetCmdList(name, speed, number++);
  };
  if (const int code = ForEachPair(words, 2, add)) return code;
  if (command.bAllHBA) return Refuse(kRefuseAllAdapters);
  command.bSetTargetLinkSpeed = true;
  return 0;
}

ParseResult ParseLunQoS(const Words& words) {
  InitQoSLunList();
  if (command.g_CmdOperation == Operation::kLunQosSave) return 0;
  if (words.count() == 3) {
    const bool info = command.g_CmdOperation == Operation::kLunQosInfo;
    return info ? Refuse(Naming(2, kUnsupportedOperand)) : 0;
  }
  RetrieveTargetWWPN(words[3]);
  if (command.bParseErr) return 0;
  return ForEachGroup(words, 4, 1, [&](size_t index) {
    LunQoSRange range;
    if (ParseQoSCommandLineInput(words[index], range) != 0) return RefuseWord(words[index]);
    BuildQoSLunList(command.targetWWPortName, range);
    return 0;
  });
}

constexpr SubWord kLunQoSOperations[] = {
    {"--info", Operation::kLunQosInfo},
    {"--configure", Operation::kLunQosConfigure},
    {"--save", Operation::kLunQosSave},
};

constexpr CommandWord kWords[] = {
    {.forms = "-q /q",
     .flag = &CommandState::bTargetLinkSpeed,
     .discovers_targets = true,
     .min_count = 2,
     .bad_count = kRefuseOperand,
     .adapter = AdapterForm::kAny,
     .tail = ParseLinkSpeed},
    {.forms = "-lunqos /lunqos",
     .flag = &CommandState::bSmartSANQoS,
     .discovers_targets = true,
     .min_count = 3,
     .adapter = AdapterForm::kOne,
     .sub_words = kLunQoSOperations,
     .bad_sub_word = Naming(2, kUnsupportedOperand),
     .tail = ParseLunQoS},
};

int NeedsLinkSpeedModel(const DeviceRecord& port) {
  return IsConvergedOnly(port) ? RefuseModel(port) : 0;
}

int ShowLinkSpeeds(DeviceRecord& port) {
  // A port that is given by its name is shown whatever its model.
  if (const int refusal = command.bSearchByDevWWPN ? 0 : NeedsLinkSpeedModel(port)) return refusal;
  if (command.bAllTarget)
    return DisplayHBATargetInfoByDevNum(port.instance, TargetDetail::kLinkSpeed);
  if (!command.bSearchByTargetWWPN) return EndUnhandled();
  return DisplaySpecificTargetInfo(port, command.targetWWPortName, TargetDetail::kLinkSpeed);
}

constexpr Action kSetSpeedActions[] = {
    {.when = &CommandState::bAllTarget,
     .port = [](const DeviceRecord& port) { return SetFCTargetLinkSpeedAllTargets(&port); },
     .all = SetFCTargetLinkSpeedAllTargetsAllHBAs},
    {.port = [](const DeviceRecord& port) { return SetFCTargetLinkSpeedSelectedTargets(&port); },
     .all = EndUnhandled},
};

constexpr Action kLunQoSActions[] = {
    {.operation = Operation::kLunQosInfo,
     .port =
         [](const DeviceRecord& port) {
           return DisplayTargetLunQoSConfig(port, command.targetWWPortName);
         }},
    {.operation = Operation::kLunQosConfigure,
     .port =
         [](const DeviceRecord& port) {
           return SetTargetLunQoSConfig(port, command.targetWWPortName);
         }},
    {.operation = Operation::kLunQosSave, .port = SaveTargetLunQoSConfig},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bGetTargetLinkSpeed,
     .needs = NeedsNoVmwareDriver,
     .port = ShowLinkSpeeds,
     .all = [] { return DisplayAllHBATargetInfo(TargetDetail::kLinkSpeed); }},
    {.flag = &CommandState::bSetTargetLinkSpeed,
     .needs = NeedsNoVmwareDriver,
     .guards = {NeedsLinkSpeedModel, NeedsPhysicalPort},
     .actions = kSetSpeedActions},
    {.flag = &CommandState::bSmartSANQoS, .guards = {NeedsPhysicalPort}, .actions = kLunQoSActions},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
