// Reports on targets, LUNs and the fabric.
#include "cli/family.h"
#include "cli/named_port.h"
#include "info/targets/lun_report.h"
#include "info/targets/target_report.h"
#include "info/topology/topology.h"

namespace kavu {
namespace {

ParseResult ParseTargets(const Words& words) {
  if (words.Is(1, "all")) {
    if (words.count() > 2) return Refuse(Naming(1));
    command.bAllTarget = true;
  } else if (words.count() > 2) {
    ParseTargetId(words[2]);
  }
  return 0;
}

ParseResult ParseLuns(const Words& words) {
  ParseTargetId(words[2]);
  if (words.count() > 2) ParseLunId(words[3]);
  return 0;
}

constexpr CommandWord kWords[] = {
    {.forms = "-t /t",
     .flag = &CommandState::bHBATargetInfo,
     .discovers_targets = true,
     .adapter = AdapterForm::kOptional,
     .tail = ParseTargets},
    {.forms = "-l /l",
     .flag = &CommandState::bHBALunInfo,
     .discovers_targets = true,
     .min_count = 2,
     .adapter = AdapterForm::kOne,
     .tail = ParseLuns},
    {.forms = "-tp /tp -topology",
     .flag = &CommandState::bGetTopology,
     .key = "node.agent.fabric.scanning.enable",
     .help_shortcut = false,
     .discovers_targets = true,
     .max_count = 2,
     .bad_count = kRefuseOperand},
};

int ShowTargets(const DeviceRecord&) {
  if (command.bSearchByTargetWWPN) {
    return ForNamedPort<DisplaySingleTargetInformationByDevWWPNAndTargetWWPN,
                        DisplaySingleTargetInformationByDevNumAndTargetWWPN>(
        command.targetWWPortName);
  }
  if (command.bSearchByTargetPortID) {
    return ForNamedPort<DisplaySingleTargetInformationByDevWWPNAndTargetPortID,
                        DisplaySingleTargetInformationByDevNumAndTargetPortID>(
        command.targetPortID);
  }
  return ForNamedPort<DisplayHBATargetInfoByDevWWPN, DisplayHBATargetInfoByDevNum>(
      TargetDetail::kFull);
}

int ShowLunsOfPort(const DeviceRecord&) {
  return ForNamedPort<DisplaySingleHBAAllLunsByWWPN, DisplaySingleHBAAllLunsByDevNum>();
}

int ShowLunsOfTarget(const DeviceRecord&) {
  if (command.bSearchByTargetPortID) {
    return ForNamedPort<DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetPortID,
                        DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetPortID>(
        command.targetPortID);
  }
  return ForNamedPort<DisplaySingleHBASingleTargetAllLunsByWWPNAndTargetWWPN,
                      DisplaySingleHBASingleTargetAllLunsByDevNumAndTargetWWPN>(
      command.targetWWPortName);
}

int ShowOneLun(const DeviceRecord&) {
  if (command.bSearchByTargetPortID) {
    return ForNamedPort<DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetPortID,
                        DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetPortID>(
        command.targetPortID, command.lunID);
  }
  return ForNamedPort<DisplaySingleHBASingleTargetSingleLunsByDevWWPNAndTargetWWPN,
                      DisplaySingleHBASingleTargetSingleLunsByDevNumAndTargetWWPN>(
      command.targetWWPortName, command.lunID);
}

constexpr Action kLunActions[] = {
    {.when = &CommandState::bAllTarget, .port = ShowLunsOfPort},
    {.when = &CommandState::bAllLun, .port = ShowLunsOfTarget},
    {.port = ShowOneLun},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bHBATargetInfo,
     .port = ShowTargets,
     .all = [] { return DisplayAllHBATargetInfo(TargetDetail::kFull); }},
    {.flag = &CommandState::bHBALunInfo, .actions = kLunActions},
    {.flag = &CommandState::bGetTopology, .needs = NeedsStandardDriver, .run = ShowHostTopology},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
