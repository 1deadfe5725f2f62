// The statistics, link status, temperature and congestion commands.
#include "cli/family.h"
#include "diag/monitors/bandwidth.h"
#include "diag/monitors/congestion_profile.h"
#include "diag/monitors/congestion_statistics.h"
#include "diag/monitors/link_status.h"
#include "diag/monitors/settings.h"
#include "diag/monitors/statistics.h"
#include "diag/monitors/temperature.h"
#include "info/port_congestion.h"
#include "info/targets/slow_devices.h"
#include "nvram/port_options.h"
#include "report/port_walk.h"

namespace kavu {
namespace {

using PairParser = int (*)(std::string_view name, std::string_view value, std::string& message);

// Stores each pair from word `first` on that `parse` accepts. False when it refused one.
template <typename Store>
bool TakePairs(const Words& words, size_t first, PairParser parse, Store store) {
  const auto take = [&](const std::string& name, const std::string& value) {
    const int refusal = parse(name, value, command.g_statusMsg);
    if (refusal == 0) store(name, value);
    return refusal;
  };
  return ForEachPair(words, first, take, AfterRefusal::kGoOn) == 0;
}

template <size_t kRowCount>
void StoreShared(std::string_view name, std::string_view value) {
  AddUserDataForHBAStatistics(name, value, kRowCount);
}

template <Flag kView, Flag kReset, auto kStore>
ParseResult ParseViewOrReset(const Words& words) {
  if (words.count() != 3) {
    command.*kView = true;
    TakePairs(words, 2, ParseHBAStatisticsParameters, kStore);
  } else if (words.Is(2, "--reset /reset")) {
    command.*kReset = true;
  } else {
    return Refuse(kRefuseOperand);
  }
  return 0;
}

ParseResult ParseTemperatureMonitor(const Words& words) {
  if (IsOddCount(words.count())) return Refuse(kRefuseMissingInput);
  command.g_CmdOperation = Operation::kTemperatureMonitor;
  TakePairs(words, 2, ParseHBAGetBoardTempParameters, StoreShared<kTemperatureRows>);
  return 0;
}

constexpr SubWord kTemperatureOperations[] = {{"--info /info", Operation::kTemperatureInfo, 3}};

constexpr SubWord kCongestionOperations[] = {
    {"--chk /chk", Operation::kScmCheck, 3},
    {"--config /config", Operation::kScmConfig, 3},
    {"--enable /enable", Operation::kScmEnable, 3},
    {"--disable /disable", Operation::kScmDisable, 3},
    {"--hba /hba", Operation::kScmPortStatus, 3},
    {"--clear /clear", Operation::kScmClear, 3},
    {"--stats /stats", Operation::kScmStatistics},
    {"--tgtstats /tgtstats", Operation::kScmTargetStatistics},
    {"--profile /profile", Operation::kScmProfile},
    {"--mon /mon", Operation::kScmMonitor},
};

ParseResult ParseCongestionOptions(const Words& words) {
  constexpr size_t kFirstOption = 3;
  const bool bare = words.count() == kFirstOption;
  switch (command.g_CmdOperation) {
    case Operation::kScmStatistics:
    case Operation::kScmTargetStatistics:
      if (bare) StoreShared<kScheduleRows>(kAutoPoll, "1");
      TakePairs(words, kFirstOption, ParseHBAStatisticsParameters, StoreShared<kScheduleRows>);
      return 0;
    case Operation::kScmMonitor:
      if (bare) return Refuse(kRefuseOperand);
      InitializeUserMonitoringParams();
      return TakePairs(words, kFirstOption, ParseUserMonitoringParams, AddUserMonitoringParamValue)
                 ? 0
                 : kUnsupportedOperand;
    case Operation::kScmProfile:
      InitializeScmrProfile();
      return !bare && TakePairs(words, kFirstOption, ParseScmrProfileParams,
                                AddScmrProfileParamValue)
                 ? 0
                 : Refuse(kRefuseOperand);
    default:
      return 0;
  }
}

constexpr CommandWord kWords[] = {
    {.forms = "-gs /gs",
     .flag = &CommandState::bHBAStatistics,
     .min_count = 2,
     .bad_count = kRefuseOperand,
     .adapter = AdapterForm::kAny,
     .tail = ParseViewOrReset<&CommandState::bViewHBAStatistics, &CommandState::bResetHBAStatistics,
                              StoreShared<kStatisticsRows>>},
    {.forms = "-ls /ls",
     .flag = &CommandState::bLinkStatus,
     .discovers_targets = true,
     .min_count = 2,
     .bad_count = kRefuseOperand,
     .adapter = AdapterForm::kAny,
     .tail = ParseViewOrReset<&CommandState::bViewLinkStatus, &CommandState::bResetLinkStatus,
                              AddUserDataForLinkStatus>},
    {.forms = "-tr /tr",
     .flag = &CommandState::bAsicTempareature,
     .min_count = 3,
     .adapter = AdapterForm::kAny,
     .sub_words = kTemperatureOperations,
     .bad_sub_word = Naming(2)},
    {.forms = "-tm /tm",
     .flag = &CommandState::bAsicTempareature,
     .key = "node.host.monitor.temperature.enable",
     .gate = Gate::kDisableAndRefuse,
     .adapter = AdapterForm::kAny,
     .bad_adapter = kRefuseOperand,
     .tail = ParseTemperatureMonitor},
    {.forms = "-scm /scm -zefn /zefn",
     .flag = &CommandState::bSCM,
     .discovers_targets = true,
     .min_count = 2,
     .bad_count = kRefuseOperand,
     .adapter = AdapterForm::kAny,
     .sub_words = kCongestionOperations,
     .tail = ParseCongestionOptions},
};

constexpr Action kTemperatureActions[] = {
    {.operation = Operation::kTemperatureInfo,
     .port = [](DeviceRecord& port) { return DisplayAdapterBoardTemperatureInfo(port); }},
    {.operation = Operation::kTemperatureMonitor,
     .port = [](DeviceRecord& port) { return StartMonitoringAdapterTemperaturel(&port); }},
};

// With --ports the handler walks the ports of the card, and names those that it could not read; a
// port that could not be opened may be on the card too.
template <int (*kHandler)(DeviceRecord&, bool)>
int WithPortsSwitch(DeviceRecord& port) {
  return ReportCardOf(
      port, command.bAllPorts, [&] { return kHandler(port, command.bAllPorts); },
      CardNaming::kUnopened);
}

template <uint8_t kOn>
int SwitchCongestionManagement(DeviceRecord& port) {
  return ConfigureAdapterSANCongMgmtOption(port, kOn, command.bAllPorts);
}

constexpr Action kCongestionActions[] = {
    {.operation = Operation::kScmCheck,
     .port = [](DeviceRecord& port) { return ListAdapterSanCongMgmtSlowDevices(port); }},
    {.operation = Operation::kScmConfig, .port = WithPortsSwitch<DisplayAdapterSANCongMgmtOption>},
    {.operation = Operation::kScmEnable, .port = SwitchCongestionManagement<1>},
    {.operation = Operation::kScmDisable, .port = SwitchCongestionManagement<0>},
    {.operation = Operation::kScmStatistics, .port = SANCongMgmtV2Statistics},
    {.operation = Operation::kScmTargetStatistics, .port = SANCongMgmtV2TargetStatistics},
    {.operation = Operation::kScmPortStatus, .port = DisplayAdapterSanCongMgmtStatus},
    {.operation = Operation::kScmClear, .port = SANCongMgmtResetStatistics},
    // With --ports its own walk names each port that it could not open or read.
    {.operation = Operation::kScmProfile,
     .port =
         [](DeviceRecord& port) { return ConfigureAdapterSCMRProfile(port, command.bAllPorts); }},
    {.operation = Operation::kScmMonitor, .all = StartMonitoringBandwidthAllHBAs},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bViewHBAStatistics, .port = StartQueryHBAStatistics},
    {.flag = &CommandState::bResetHBAStatistics, .port = StartResetHBAStatistics},
    {.flag = &CommandState::bViewLinkStatus, .port = StartGetLinkStatus},
    {.flag = &CommandState::bResetLinkStatus, .port = ResetLinkStatusCounters},
    {.flag = &CommandState::bAsicTempareature,
     .all = RefuseOperation,
     .actions = kTemperatureActions},
    {.flag = &CommandState::bSCM,
     .guards = {NeedsPhysicalPort},
     .all = RefuseUnsupportedOption,
     .actions = kCongestionActions},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
