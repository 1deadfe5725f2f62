// The lasting device names of LUNs.
#include "info/targets/udev_names.h"

#include "cli/family.h"
#include "frame/log.h"
#include "frame/text.h"
#include "info/targets/udev_requests.h"

namespace kavu {
namespace {

constexpr int kInvalidUdevName = 344;
constexpr int kUdevNameSize = kMaxUdevNameLength + 1;
constexpr size_t kFirstRequest = 3;

// Stands for the name in a request that only shows names.
constexpr char kAnyName[] = "####";

int CheckName(const std::string& name) {
  const UdevNameFault fault = ValidateUdevLUNNames(name);
  if (fault == UdevNameFault::kNone) return 0;
  if (fault == UdevNameFault::kTooLong) {
    return Refuse(kInvalidUdevName, "The LUN name can not exceed %d characters!\n", kUdevNameSize);
  }
  return Refuse(kInvalidUdevName, kUdevNameRulesText);
}

int ParseUDevParameters(const std::string& target, const std::string& lun,
                        const std::string& name) {
  const int type = static_cast<int>(command.g_CmdOperation);
  Trace("ParseUDevParameters: iOption=%d", type);
  uint16_t target_id = 0;
  uint16_t lun_id = 0;
  if (const int code = TakeTargetId(target, target_id)) {
    return AllOf(target, IsDigit) ? Refuse(code, kTargetIdRangeText) : code;
  }
  if (const int code = TakeId(lun, lun_id, kInvalidLunText, kBadLunWord)) return code;
  if (const int code = CheckName(name)) return code;

  Trace("ParseUDevParameters: Adding TID=%d LID=%d UDevLunName=%s Type=%d", target_id, lun_id,
        name.c_str(), type);
  CreateUDevTargetLunList(target_id, lun_id, name);
  command.UdevName = name;
  Trace("ParseUDevParameters: returns %d", 0);
  return 0;
}

// Target id and LUN, and for a change also the name.
ParseResult ParseRequests(const Words& words) {
  const bool shows = words.Is(2, "--info");
  if (shows && words.count() == kFirstRequest) return 0;
  const size_t size = shows ? 2 : 3;
  if (!HasWholeGroups(words, kFirstRequest, size)) return Refuse(kRefuseOperand);
  return ForEachGroup(words, kFirstRequest, size, [&](size_t at) {
    return ParseUDevParameters(words[at], words[at + 1], shows ? kAnyName : words[at + 2]);
  });
}

constexpr SubWord kOperations[] = {
    {.forms = "--info", .operation = Operation::kUdevList, .count = kFirstRequest},
    {"--info", Operation::kUdevListSelected},
    {"--set", Operation::kUdevSet},
    {"--del", Operation::kUdevDelete},
};

constexpr CommandWord kWords[] = {
    {.forms = "-pl /pl",
     .flag = &CommandState::bUdevDeviceName,
     .discovers_targets = true,
     .min_count = 3,
     .adapter = AdapterForm::kOne,
     .sub_words = kOperations,
     .bad_sub_word = Naming(2, kUnsupportedOperand),
     .tail = ParseRequests},
};

constexpr Action kActions[] = {
    {.operation = Operation::kUdevList, .port = DisplayLinuxUDevLunNamePerHBA},
    {.operation = Operation::kUdevListSelected, .port = DisplayUDevPersistentLunName},
    {.operation = Operation::kUdevSet, .port = SetUDevPersistentLunName},
    {.operation = Operation::kUdevDelete,
     .port =
         [](DeviceRecord& port) { return DeleteUDevPersistentLunName(port, command.UdevName); }},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bUdevDeviceName, .actions = kActions, .otherwise = RefuseOs},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
