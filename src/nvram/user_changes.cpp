#include "nvram/user_changes.h"

#include <algorithm>

#include "adapter/feature_support.h"
#include "command/user_parameters.h"
#include "frame/log.h"
#include "frame/os.h"
#include "inventory/chip_type.h"
#include "nvram/change_checks.h"
#include "nvram/chip_set.h"
#include "nvram/nvram_status.h"

namespace kavu {
namespace {

using Record = HBAParamsRecord;

constexpr ChipSet kWithLoop = ~ChipSet{kChip8001, kChip8021, kChipPavon};
constexpr ChipSet kFrom2310 = ChipSet::From(kChip2310);
constexpr ChipSet kFrom8Gb = ChipSet::From(kChip2532);

ChangeVerdict IgnoredChange(const ChangeRequest&) { return {ChangeVerdict::kIgnore}; }

ChangeVerdict UnsupportedChange(const ChangeRequest& request) {
  return {ChangeVerdict::kRefuseAndEnd,
          Failure(kInvalidValue, "HBA parameter %s is not supported with HBA %u (%s)!",
                  request.name, request.port.instance, request.port.model().c_str())};
}

ChangeVerdict CheckSwitch(const ChangeRequest& request) {
  return request.value <= 1 ? ChangeVerdict{} : IgnoredChange(request);
}

template <bool (&offers)(const DeviceRecord&)>
ChangeVerdict Needs(const ChangeRequest& request) {
  return offers(request.port) ? ChangeVerdict{} : SkippedChange(request);
}

bool HasCongestionManagement(const DeviceRecord& port) {
  return CheckFeatureSupport(port, Feature::kCongestionManagement);
}

// What becomes of a row of User_NVRam_Entry.
struct ChangeRule {
  const char* name;
  ParameterMember member = nullptr;
  ChipSet chips = kEveryChip;             // those that have the parameter
  ChangeCheck elsewhere = InvalidChange;  // the verdict on the others
  ChangeCheck check = nullptr;
  ChipSet compared = kEveryChip;  // by IsConfigChanged
  bool at_boot = false;           // only the boot code reads it
};

constexpr ChangeRule kRules[] = {
    {.name = "DataRate", .member = &Record::DataRate, .check = CheckDataRate},
    {.name = "ConnectionOption",
     .member = &Record::ConnectionOption,
     .check = CheckConnectionOption},
    {.name = "EnableFCTape", .member = &Record::EnableFCTape},
    {.name = "MaximumLunsPerTarget", .member = &Record::MaxLunsPerTarget},
    {.name = "EnableHardLoopID", .member = &Record::EnableHardLoopID, .chips = kWithLoop},
    {.name = "HardLoopID",
     .member = &Record::HardLoopID,
     .chips = kWithLoop,
     .check = CheckHardLoopId},
    {.name = "FrameSize", .member = &Record::FrameSize, .check = CheckFrameSize},
    {.name = "EnableLipFullLogin", .member = &Record::EnableLipFullLogin, .chips = kWithLoop},
    {.name = "EnableLipReset", .member = &Record::EnableLipReset, .chips = kFirstGeneration},
    {.name = "EnableTargetReset", .member = &Record::EnableTargetReset},
    {.name = "EnableExtendedLogging",
     .member = &Record::EnableExtendedLogging,
     .check = CheckExtendedLogging,
     .compared = ~ChipSet{kChip5422, kChip5432, kChip2422, kChip2432}},
    {.name = "ResetDelay", .member = &Record::LoopResetDelay},
    {.name = "LoginRetryCount", .member = &Record::LoginRetryCount},
    {.name = "LinkDownTimeout", .member = &Record::LinkDownTimeout},
    {.name = "LinkDownError", .check = UnsupportedChange, .compared = kNoChip},
    {.name = "PortDownRetryCount", .member = &Record::PortDownRetryCount},
    {.name = "ExecutionThrottle",
     .member = &Record::ExecutionThrottle,
     .chips = ~(ChipSet{kChip8021, kChip8031} | kFastFcChips)},
    {.name = "FastErrorReporting", .check = UnsupportedChange, .compared = kNoChip},
    {.name = "OperationMode",
     .member = &Record::OperationMode,
     .chips = kFrom2310,
     .elsewhere = ForbiddenChange},
    {.name = "InterruptDelayTimer",
     .member = &Record::InterruptDelayTimer,
     .chips = kFrom2310,
     .elsewhere = SkippedChange,
     .check = CheckInterruptDelay,
     .compared = ChipSet::From(kChip2200)},
    {.name = "EnableBIOS", .member = &Record::DisableBIOS, .check = CheckSwitch},
    {.name = "EnableReceiveOutOfOrderFrame",
     .member = &Record::EnableReceiveOutOfOrderFrame,
     .chips = ~kFirstGeneration,
     .elsewhere = IgnoredChange,
     .compared = kFrom8Gb},
    {.name = "DescendingLoopIDSearch",
     .member = &Record::DescendingLoopIDSearch,
     .chips = kFrom2310,
     .elsewhere = SkippedChange},
    {.name = "EnableLR", .member = &Record::EnableLR, .check = Needs<isCNAWithLROptionEnable>},
    {.name = "EnableSelectableBoot",
     .member = &Record::EnableSelectableBoot,
     .compared = kNoChip,
     .at_boot = true},
    {.name = "EnableFabricAssignWWN",
     .member = &Record::EnableFabricAssignWWN,
     .chips = kFastFcChips,
     .elsewhere = SkippedChange,
     .compared = kFrom8Gb},
    {.name = "EnableFabricAssignBootLun",
     .member = &Record::EnableFabricAssignBootLun,
     .chips = kFastFcChips,
     .elsewhere = SkippedChange,
     .compared = ~kFirstGeneration,
     .at_boot = true},
    {.name = "EnableDPort",
     .member = &Record::EnableDPort,
     .chips = kFastFcChips,
     .elsewhere = SkippedChange},
    {.name = "EnableDistanceSupport",
     .member = &Record::EnableDistanceSupport,
     .chips = {kChipFenno, kChipZolt},
     .elsewhere = SkippedChange,
     .check = Needs<isAdapterLRType>},
    {.name = "EnableMinSpeed", .member = &Record::EnableMinSpeed},
    {.name = "PreferFCP", .member = &Record::PreferFCP},
    {.name = "EnableZEFN", .member = &Record::DisableScm, .check = Needs<HasCongestionManagement>},
    {.name = "EnableSelectiveLogin", .member = &Record::EnableSelectiveLogin, .at_boot = true},
    {.name = "EnableSelectiveLUN", .member = &Record::EnableSelectiveLUN, .at_boot = true},
    {.name = "ForceWorldLogin", .member = &Record::ForceWorldLogin, .at_boot = true},
    {.name = "NVMeEnable", .member = &Record::NVMeEnable, .at_boot = true},
    {.name = "PortDisable", .member = &Record::PortDisableState, .check = UnsupportedChange},
    {.name = "FabricPriority", .member = &Record::EnableFabricPriority},
    {.name = "VirtualLane", .member = &Record::EnableVirtualLane, .check = CheckVirtualLane},
};
static_assert(std::size(kRules) == ParameterTable::kMaxRows);

// The low-cost Lumaspan boards let next to nothing be changed.
bool IsOfferedOn(const DeviceRecord& port, const ChangeRule& rule) {
  const int lumaspan = isLumaspanAdapter(port);
  return lumaspan == 0 || rule.member == &Record::DisableBIOS ||
         rule.member == &Record::EnableSelectableBoot ||
         (rule.member == &Record::EnableExtendedLogging && lumaspan == kLumaspan2Gb);
}

ChangeVerdict Judge(const ChangeRule& rule, const ChangeRequest& request) {
  if (!IsOfferedOn(request.port, rule)) return SkippedChange(request);
  if (!rule.chips.Has(request.port)) return rule.elsewhere(request);
  return rule.check ? rule.check(request) : ChangeVerdict{};
}

// Returns whether the change is one that makes up for others that were not permitted.
bool Apply(const ChangeRule& rule, uint32_t value, Record& record) {
  record.*rule.member = value;
  if (rule.at_boot) SetNoRebootRequired(false);
  if (rule.member == &Record::EnableFCTape) record.EnableFibreChannelConfirm = value == 1;
  if (rule.member != &Record::OperationMode) return true;
  if (value == kInterruptEveryIo) record.InterruptDelayTimer = 0;
  return value == kInterruptEveryIo;
}

}  // namespace

int UpdateUserNVRAMConfig(const DeviceRecord& port, HBAParamsRecord& record) {
  Trace("UpdateUserNVRAMConfig: Enter...");
  Trace("UpdateUserNVRAMConfig: KTR Type=%d", port.chip_type());
  Trace("UpdateUserNVRAMConfig: pSize=%zu", std::size(kRules));
  Outcome refusal;
  bool applied = false;
  for (const ChangeRule& rule : kRules) {
    const int value = SearchUserNVRAMConfig(rule.name);
    if (value == kNotGiven) continue;
    Trace("UpdateUserNVRAMConfig: User Param Name=%s Value=%d", rule.name, value);
    const ChangeVerdict verdict =
        Judge(rule, {port, record, rule.name, static_cast<uint32_t>(value)});
    if (verdict.action == ChangeVerdict::kApply) applied |= Apply(rule, value, record);
    if (verdict.refusal.failed) refusal = verdict.refusal;
    if (verdict.action == ChangeVerdict::kRefuseAndEnd) break;
  }
  Trace("UpdateUserNVRAMConfig: iValidate=%d", refusal.result);
  const bool refused = refusal.result == kInvalidValue || (refusal.failed && !applied);
  const int result = refused ? Report(refusal) : kOk;
  Trace("UpdateUserNVRAMConfig: Return %d", result);
  return result;
}

bool IsConfigChanged(const DeviceRecord& port, const HBAParamsRecord& record) {
  return std::ranges::any_of(kRules, [&](const ChangeRule& rule) {
    const int value = SearchUserNVRAMConfig(rule.name);
    MenuTrace("CommitChangesMenu: NVRAM %s Alias %s Value %d\n", rule.name,
              User_NVRam_Entry.rows()[User_NVRam_Entry.Find(rule.name)].alias, value);
    return value != kNotGiven && IsOfferedOn(port, rule) && rule.compared.Has(port) &&
           record.*rule.member != static_cast<uint32_t>(value);
  });
}

int SearchUserNVRAMConfig(std::string_view key) { return User_NVRam_Entry.Value(key); }

}  // namespace kavu
