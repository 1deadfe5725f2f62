// -cna: the ports of converged network adapters.
#include "cli/converged_inputs.h"
#include "cli/family.h"
#include "command/user_parameters.h"
#include "diag/monitors/cna_statistics.h"
#include "diag/monitors/settings.h"
#include "frame/log.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "inventory/records.h"
#include "nvram/fcf_vlan.h"
#include "report/outcome.h"
#include "tables/board/board_config.h"
#include "tables/board/dcbx_tlv.h"
#include "tables/board/fcoe_info.h"
#include "tables/board/iscsi.h"
#include "tables/dcbx.h"
#include "tables/dcbx_report.h"
#include "tables/save.h"
#include "tables/update.h"
#include "tables/versions.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

// Parses "-cna" and carries out its operations on converged network ports: information,
// configuration files, data center bridging, statistics, TLVs and FCF settings. ParseCna finds the
// operation in kForms by words 2 and 3, and the row's own function reads what follows. The
// operation, file name and port number reach the handlers through command. Before a handler runs,
// NeedsSelector wants an adapter, AdoptPortNumber settles the port number, and the guard of the
// row, where there is one, checks that the adapter fits.
constexpr int kMostPorts = 4;

int TakeInputFile(const Words& words) { return TakeImageFileName(words[3]); }
int TakeUncheckedFile(const Words& words) { return TakeFileName(words[3]); }

// Records the port number that ParseCna has already put into command.g_TolvaPortNo, so it depends
// on that scan having come first.
int TakeDcbPort(const Words&) {
  AddUserNicMpiParamConfig("PN", command.g_TolvaPortNo);
  return 0;
}

int TakeDcbSettings(const Words& words) {
  return TakeFcoeParameters(words, ParseNicMpiParameterInputs);
}

int TakeFcfSettings(const Words& words) { return TakePairs(words, ParseFCFVLANParameterInputs); }

// A pair is recorded just when its check gave 0, and a refused pair does not keep the later ones
// from being read.
int TakeMonitorSettings(const Words& words) {
  const auto take = [](const std::string& name, const std::string& value) {
    const int status = ParseCNAStatisticsParameters(name, value, command.g_statusMsg);
    if (status == 0) AddUserDataForCNAStatistics(name, value);
    return status;
  };
  return TakePairs(words, take, AfterRefusal::kGoOn);
}

// An operation is named by word 2, and for some also by word 3.
struct Form {
  std::string_view second;
  // Empty when word 2 alone names the operation; word 3 is then free for something else, such as a
  // file name.
  std::string_view third;
  Operation operation;
  // Null when the operation has nothing more to read.
  int (*take)(const Words& words) = nullptr;
  // Counts the command word and the adapter too. Four words leave room for the operation and one
  // more; the rows that take lists use SIZE_MAX instead.
  size_t max_count = 4;
};

// Named because ParseCna tests for it again after the table, to refuse a bad word 3 more
// precisely.
constexpr char kTlv[] = "--tlv /tlv";

constexpr Form kForms[] = {
    {"--geninfo", "", Operation::kCnaGeneralInfo},
    {"--updatecfg", "", Operation::kCnaUpdateConfig, TakeInputFile},
    {"--updatebrdcfg", "", Operation::kCnaUpdateBoardConfig, TakeInputFile},
    {"--updateiscsipara", "", Operation::kCnaUpdateIscsiParameters, TakeInputFile},
    {"--updateiscsifd", "", Operation::kCnaUpdateIscsiDefaults, TakeInputFile},
    {"--savecfg", "", Operation::kCnaSaveConfig, TakeUncheckedFile},
    {"--savebrdcfg", "", Operation::kCnaSaveBoardConfig, TakeUncheckedFile},
    {"--verifyiscsipara", "", Operation::kCnaVerifyIscsiParameters, TakeUncheckedFile},
    {"--verifyiscsifd", "", Operation::kCnaVerifyIscsiDefaults, TakeUncheckedFile},
    {"--dcb", "--info", Operation::kCnaDcbInfo, TakeDcbPort},
    {"--dcb", "--set", Operation::kCnaDcbSet, TakeDcbSettings, SIZE_MAX},
    {"--mon", "--dce", Operation::kCnaStatistics, TakeMonitorSettings, SIZE_MAX},
    {kTlv, "--detail", Operation::kCnaTlvDetail, nullptr, SIZE_MAX},
    {kTlv, "--raw", Operation::kCnaTlvRaw, nullptr, SIZE_MAX},
    {"--fcf", "--info", Operation::kCnaFcfInfo},
    {"--fcf", "--set", Operation::kCnaFcfSet, TakeFcfSettings, SIZE_MAX},
};

// The first port word counts, wherever it stands.
int ScanForPort(const Words& words) {
  // The scan covers all words, not just those behind the operation. SelectorNumber gives a
  // negative number for a word that is no port word, and 0 is a valid port, hence the test for >=
  // 0. Without any port word the port is 0.
  for (size_t index = 0; index < words.count(); ++index) {
    if (const int port = SelectorNumber(words[index], "--port", kMostPorts); port >= 0) return port;
  }
  return 0;
}

ParseResult ParseCna(const Words& words) {
  Trace("SecondPassParseArg: argumentCount=%zu", words.count());
  // This has to happen before the table is searched, because TakeDcbPort reads the number.
  command.g_TolvaPortNo = ScanForPort(words);
  bool known = false;
  for (const Form& form : kForms) {
    if (!words.Is(2, form.second)) continue;
    // Remembers that word 2 was good even if word 3 fits no row. An unknown word 2 is then refused
    // by name, while "--dcb" with a bad word 3 ends in the general refusal at the bottom.
    known = true;
    if (!form.third.empty() && !words.Is(3, form.third)) continue;
    command.g_CmdOperation = form.operation;
    // The count is tested before the row's function runs, so surplus words are refused with
    // nothing recorded by that function.
    if (words.count() > form.max_count) return Refuse(kRefuseOperand);
    return form.take ? form.take(words) : 0;
  }
  if (!known) return RefuseWord(words[2], kUnsupportedOperand);
  if (words.Is(2, kTlv) && words.count() > 3) return RefuseWord(words[3], kUnsupportedOperand);
  return Refuse(kRefuseOperand);
}

// Only the update of the MPI table takes "all".
int NeedsSelector() {
  // The condition mirrors kActions, where kCnaUpdateConfig is the one row with a handler for all
  // adapters. Another operation given that handler would have to be let through here as well.
  const bool all = command.bAllHBA && command.g_CmdOperation == Operation::kCnaUpdateConfig;
  const bool named = command.bSearchByDevWWPN || command.bSearchByDevNumber;
  return all || named ? 0 : RefuseWithoutAdapter();
}

// The port that was named overrides any port word.
int AdoptPortNumber(const DeviceRecord& port) {
  // A port that is not found in the adapter list keeps the number from the port word, or the
  // default 0.
  if (FindAdapterInAdapterListByWWN(port.wwpn())) command.g_TolvaPortNo = ConvergedPortIndex(port);
  return 0;
}

int RefuseOperationOn(const DeviceRecord& port) {
  return ReportFailure(kAdapterUnsupported, "Operation is not supported with current HBA %u (%s)!",
                       port.instance, DisplayModel(port).c_str());
}

int NeedsSupport(const DeviceRecord& port) {
  return isAdapterSupported(port) ? 0 : RefuseOperationOn(port);
}

// Does the same test as NeedsSupport, but ends through EndUnhandled and without the message about
// the adapter. The detailed TLV report uses it, the raw one uses the other.
int NeedsSupportSilently(const DeviceRecord& port) {
  return isAdapterSupported(port) ? 0 : EndUnhandled();
}

// The chip is checked first and general support second; failing either gives the same message. The
// predicate is a template argument, so each instance fits the guard field as a plain function.
template <bool (*has_chip)(const DeviceRecord&)>
int NeedsChip(const DeviceRecord& port) {
  return has_chip(port) ? NeedsSupport(port) : RefuseOperationOn(port);
}

// No port can verify its iSCSI regions, but only those that have them say so.
int RefuseVerification(const DeviceRecord& port) {
  return isAdapterSupported(port) && isR7NHBA(port) ? RefuseOperationOn(port) : EndUnhandled();
}

// Adapts a handler that takes a file name to the table's one-argument form. command.FileName is
// read at the time of the call, after the parser has filled it.
template <int (*handler)(const DeviceRecord*, const std::string&)>
int WithFile(const DeviceRecord& port) {
  return handler(&port, command.FileName);
}

template <uint16_t display_type>
int ShowTlvs(const DeviceRecord& port) {
  return GetCnaDcbxParametersInfo(&port, display_type);
}

int ShowGeneralInfo(DeviceRecord& port) { return DisplayCNAGeneralInfo(&port); }

int ShowBridging(const DeviceRecord& port) {
  return DisplayNicMpiParameters(&port, ConvergedPortIndex(port));
}

int SetBridging(const DeviceRecord& port) {
  return SetCNADataCenterBridgingParameters(&port, ConvergedPortIndex(port));
}

int UpdateAllMpiTables() {
  return UpdateAllAdaptersWithMpiCfgFile(zdm::region::kMpiConfig, command.FileName);
}

int SaveMpiTable(const DeviceRecord& port) {
  GetMpiCfgVersionFromAdapter(port);
  return SaveAdapterMpiCfgToDatFile(&port, command.FileName);
}

// The rows for bridging and FCF settings have no guard, so their handlers are called for any port
// that was named. The verify rows share one function, which refuses in every case.
constexpr Action kActions[] = {
    {.operation = Operation::kCnaGeneralInfo, .guard = NeedsSupport, .port = ShowGeneralInfo},
    {.operation = Operation::kCnaUpdateConfig,
     .guard = NeedsChip<isGlennorHBA>,
     .port = WithFile<UpdateAdapterMpiCfgFromDatFile>,
     .all = UpdateAllMpiTables},
    {.operation = Operation::kCnaSaveConfig,
     .guard = NeedsChip<isGlennorHBA>,
     .port = SaveMpiTable},
    {.operation = Operation::kCnaDcbInfo, .port = ShowBridging},
    {.operation = Operation::kCnaDcbSet, .port = SetBridging},
    {.operation = Operation::kCnaStatistics,
     .guard = NeedsSupport,
     .port = StartGetCnaStatisticsData},
    {.operation = Operation::kCnaTlvDetail,
     .guard = NeedsSupportSilently,
     .port = ShowTlvs<kDcbxDetails>},
    {.operation = Operation::kCnaTlvRaw, .guard = NeedsSupport, .port = ShowTlvs<kDcbxRawData>},
    {.operation = Operation::kCnaUpdateBoardConfig,
     .guard = NeedsChip<isR7NHBA>,
     .port = WithFile<UpdateAdapterBrdCfgFromDatFile>},
    {.operation = Operation::kCnaSaveBoardConfig,
     .guard = NeedsChip<isR7NHBA>,
     .port = WithFile<SaveAdapterBrdCfgToDatFile>},
    {.operation = Operation::kCnaUpdateIscsiParameters,
     .guard = NeedsChip<isR7NHBA>,
     .port = WithFile<UpdateAdapterIscsiParametersFromDatFile>},
    {.operation = Operation::kCnaUpdateIscsiDefaults,
     .guard = NeedsChip<isR7NHBA>,
     .port = WithFile<UpdateAdapterIscsiFactoryDefaultsFromDatFile>},
    {.operation = Operation::kCnaVerifyIscsiParameters, .port = RefuseVerification},
    {.operation = Operation::kCnaVerifyIscsiDefaults, .port = RefuseVerification},
    {.operation = Operation::kCnaFcfInfo, .port = DisplayFCFPrimaryVLanIdSettings},
    {.operation = Operation::kCnaFcfSet, .port = SetFCFPrimaryVLanIdSettings},
};

// At least three words are required, so ParseCna can read word 2 without testing the count.
constexpr CommandWord kWords[] = {
    {.forms = "-cna /cna",
     .flag = &CommandState::bGlennorCmdOp,
     .min_count = 3,
     .adapter = AdapterForm::kAny,
     .tail = ParseCna},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bGlennorCmdOp,
     .needs = NeedsSelector,
     .guards = {AdoptPortNumber},
     .actions = kActions},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
