// Settings that a board keeps in its flash: FEC, BB credit recovery and the personality.
#include "cli/family.h"
#include "diag/monitors/bb_credit.h"
#include "diag/monitors/settings.h"
#include "frame/numbers.h"
#include "frame/settings.h"
#include "report/port_walk.h"
#include "tables/board/bbcr.h"
#include "tables/board/fec.h"
#include "tables/board/personality.h"

namespace kavu {
namespace {

// Parses "-fec", "-bbcr" and "-pc" and ties their operations to handlers for one adapter and for
// all. The operation travels in command.g_CmdOperation, and the BB_SC_N value in bbcr_scn_setting,
// from parsing to the moment a handler runs. FecChange, BbcrChange and PersonalityChange build the
// table rows that change a setting, with the new setting fixed as a template argument. Most FEC
// and BBCR handlers also pass on command.bAllPorts, which widens the work to the other ports of
// the card.
constexpr SubWord kFecWords[] = {
    {"--info /info", Operation::kFecInfo},          {"--enable /enable", Operation::kFecEnable},
    {"--disable /disable", Operation::kFecDisable}, {"--stats /stats", Operation::kFecStatistics},
    {"--clear /clear", Operation::kFecClear},
};

constexpr SubWord kBbcrWords[] = {
    {"--info /info", Operation::kBbcrInfo, 3},
    {"--stats /stats", Operation::kBbcrStatistics},
    {"--enable /enable", Operation::kBbcrEnable, 4},
    {"--disable /disable", Operation::kBbcrDisable, 4},
};

constexpr int kBadBbScn = -1;

// The BB_SC_N of the last "--enable" or "--disable".
uint8_t bbcr_scn_setting = 0;

// The whole word is the number. Switching recovery off also takes 0.
int CheckBBCRCmdInputs(const std::string& switch_word, const std::string& word) {
  // The lower limit depends on the switch: "--enable 0" is refused, while "--disable 0" stores 0.
  // Both share the upper limit kMaxBbScn.
  const uint64_t least = IsOneOf(switch_word, "--disable /disable") ? 0 : 1;
  const auto value = ParseUnsigned(word);
  if (!value || *value < least || *value > kMaxBbScn) return kBadBbScn;
  // The value is stored after the range check, so a refused word leaves the earlier setting as it
  // was and the cast works on a checked number.
  bbcr_scn_setting = static_cast<uint8_t>(*value);
  return 0;
}

int TakeMonitorSetting(const std::string& name, const std::string& value) {
  const int status = ParseHBAStatisticsParameters(name, value, command.g_statusMsg);
  // A pair is recorded just when its check gave 0. The check also gets command.g_statusMsg to work
  // with, and its status goes back to the caller.
  if (status == 0) AddUserDataForHBAStatistics(name, value, kStatisticsRows);
  return status;
}

ParseResult ParseBbcr(const Words& words) {
  // The operation must have been chosen from kBbcrWords before this runs, since it decides how the
  // remaining words are read.
  if (command.g_CmdOperation == Operation::kBbcrInfo) return 0;
  if (command.g_CmdOperation == Operation::kBbcrStatistics) {
    // Pairs start at word 3, after the command, the adapter and "--stats". A refused pair does not
    // stop the ones behind it.
    return ForEachPair(words, 3, TakeMonitorSetting, AfterRefusal::kGoOn);
  }
  if (CheckBBCRCmdInputs(words[2], words[3]) == 0) return 0;
  return Refuse(Naming(3, kUnsupportedOperand));
}

ParseResult ParsePersonality(const Words& words) {
  // The exact count matters: "--type" needs its value and nothing more, and "--info" takes nothing
  // after it. The value can be a name or a digit, so "--type cna" and "--type 1" both select
  // kPersonalityCna.
  const bool names_type = words.count() == 4 && words.Is(2, "--type /type");
  if (words.count() == 3 && words.Is(2, "--info /info")) {
    command.g_CmdOperation = Operation::kPersonalityShow;
  } else if (names_type && words.Is(3, "fc fco 0")) {
    command.g_CmdOperation = Operation::kPersonalityFc;
  } else if (names_type && words.Is(3, "cna 1")) {
    command.g_CmdOperation = Operation::kPersonalityCna;
  } else {
    return RefuseWord(words[2]);
  }
  return 0;
}

// For "-fec" the number of words must be a multiple of three: 3 and 6 fit, 4 and 5 do not. The
// other two words set just a lower limit.
constexpr CommandWord kWords[] = {
    {.forms = "-fec /fec",
     .flag = &CommandState::bCfgHostFEC,
     .count_fits = [](size_t count) { return count % 3 == 0; },
     .adapter = AdapterForm::kAny,
     .sub_words = kFecWords},
    {.forms = "-bbcr /bbcr",
     .flag = &CommandState::bBBCR,
     .min_count = 3,
     .adapter = AdapterForm::kAny,
     .sub_words = kBbcrWords,
     .tail = ParseBbcr},
    {.forms = "-pc /pc",
     .flag = &CommandState::bPersonalityChange,
     .min_count = 3,
     .adapter = AdapterForm::kAny,
     .tail = ParsePersonality},
};

// With the setting as a template argument the lambdas capture nothing, so they convert to the
// plain function pointers that a constexpr table needs. command.bAllPorts is read when the handler
// runs, after parsing.
template <uint8_t setting>
constexpr Action FecChange(Operation operation) {
  return {.operation = operation,
          .port =
              [](const DeviceRecord& port) {
                return ConfigureAdapterHostFECSupport(port, setting, command.bAllPorts);
              },
          .all = [] { return ConfigureAllAdaptersHostFECSupport(setting, command.bAllPorts); }};
}

// With --ports these serve each port of the card: one that could not be read is named, and fails.
int ShowFecSettings(DeviceRecord& port) {
  return ReportCardOf(port, command.bAllPorts,
                      [&] { return DisplayAdapterHostFECSupportInfo(port, command.bAllPorts); });
}

int ShowFecCounters(DeviceRecord& port) {
  return ReportCardOf(port, command.bAllPorts,
                      [&] { return DisplayAdapterFECErrorCounters(port, command.bAllPorts); });
}

int ResetFecCounters(DeviceRecord& port) {
  return ReportCardOf(port, command.bAllPorts,
                      [&] { return ResetAdapterFECErrorCounters(port, command.bAllPorts); });
}

int ShowBbcrSettings(DeviceRecord& port) {
  return ReportCardOf(port, command.bAllPorts, [&] {
    return DisplayAdapterBBCreditsInfo(port, command.bAllPorts, command.bEnableBBCr);
  });
}

constexpr Action kFecActions[] = {
    {.operation = Operation::kFecInfo,
     .port = ShowFecSettings,
     .all = [] { return DisplayAllAdaptersHostFECSupportInfo(command.bAllPorts); }},
    FecChange<kFecOn>(Operation::kFecEnable),
    FecChange<kFecOff>(Operation::kFecDisable),
    // The counters have no report for all adapters.
    {.operation = Operation::kFecStatistics, .port = ShowFecCounters, .all = RefuseOperation},
    {.operation = Operation::kFecClear,
     .port = ResetFecCounters,
     .all = [] { return ResetAllAdaptersFECErrorCounters(command.bAllPorts); }},
};

// Both handlers of kBbcrInfo read command.bEnableBBCr, so it has to be filled in before they run.
// The result is 0 in every case, so this step does not hold up the command.
int ReadBbcrSwitch() {
  command.bEnableBBCr = IsSettingOn(kShowBbcrStateKey);
  return 0;
}

// The direction is fixed when the table is built, but bbcr_scn_setting is read inside the lambdas
// at run time. Passing its value into the row instead would freeze it before any word was parsed.
template <bool enable>
constexpr Action BbcrChange(Operation operation) {
  return {
      .operation = operation,
      .port =
          [](const DeviceRecord& port) {
            return ConfigureAdapterBBCRSCN(port, enable, bbcr_scn_setting, command.bAllPorts);
          },
      .all =
          [] { return ConfigureAllAdaptersBBCRSCN(enable, bbcr_scn_setting, command.bAllPorts); }};
}

// The statistics can be asked for one adapter at a time; for all adapters the row refuses.
constexpr Action kBbcrActions[] = {
    {.operation = Operation::kBbcrInfo,
     .port = ShowBbcrSettings,
     .all = [] { return DisplayAllAdaptersBBCreditsInfo(command.bAllPorts, command.bEnableBBCr); }},
    BbcrChange<true>(Operation::kBbcrEnable),
    BbcrChange<false>(Operation::kBbcrDisable),
    {.operation = Operation::kBbcrStatistics,
     .port = StartAdapterGetBBCRStats,
     .all = RefuseOperation},
};

template <uint8_t personality>
constexpr Action PersonalityChange(Operation operation) {
  return {.operation = operation,
          .port =
              [](const DeviceRecord& port) {
                return ChangeAdapterActiveFeatureConfig(&port, personality);
              },
          .all = [] { return ChangeAllAdaptersActiveFeatureConfig(personality); }};
}

constexpr Action kPersonalityActions[] = {
    {.operation = Operation::kPersonalityShow,
     .port = [](const DeviceRecord& port) { return DisplayAdapterActiveFeatureConfig(&port); },
     .all = DisplayAllAdapterActiveFeatureConfig},
    PersonalityChange<kFcPersonality>(Operation::kPersonalityFc),
    PersonalityChange<kCnaPersonality>(Operation::kPersonalityCna),
};

// The FEC and BBCR commands have to pass NeedsPhysicalPort for a port, and the personality has no
// such guard. ReadBbcrSwitch serves the whole BBCR branch, although just the information report
// uses what it reads.
constexpr Branch kBranches[] = {
    {.flag = &CommandState::bCfgHostFEC, .guards = {NeedsPhysicalPort}, .actions = kFecActions},
    {.flag = &CommandState::bBBCR,
     .needs = ReadBbcrSwitch,
     .guards = {NeedsPhysicalPort},
     .actions = kBbcrActions},
    {.flag = &CommandState::bPersonalityChange, .actions = kPersonalityActions},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
