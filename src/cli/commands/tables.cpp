// The configuration tables, and the serdes parameters in use.
#include "cli/family.h"
#include "factory/versioned_update.h"
#include "flash/versions/version_reports.h"
#include "info/hardware.h"
#include "report/outcome.h"
#include "tables/save.h"
#include "tables/update.h"
#include "tables/versions.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

// The operations of a word of the form <adapter> {<file> | /version | save <file>}.
struct TableWord {
  Operation update;
  Operation version;
  Operation save;
  Operation debug_save = Operation::kNone;
  std::string_view version_forms = "/version";
};

constexpr TableWord kPreloadTable = {.update = Operation::kPreloadTableUpdate,
                                     .version = Operation::kPreloadTableVersion,
                                     .save = Operation::kPreloadTableSave,
                                     .debug_save = Operation::kPreloadTableDebugSave};
constexpr TableWord kSerdesTable = {.update = Operation::kSerdesTableUpdate,
                                    .version = Operation::kSerdesTableVersion,
                                    .save = Operation::kSerdesTableSave};
constexpr TableWord kPepTable = {.update = Operation::kPepConfigUpdate,
                                 .version = Operation::kPepConfigVersion,
                                 .save = Operation::kPepConfigSave,
                                 .version_forms = "/version --version"};

template <const TableWord& table>
ParseResult ParseTableWord(const Words& words) {
  if (words.count() > 4) return Refuse(kRefuseOption);
  if (words.count() == 3) {
    const bool version = words.Is(2, table.version_forms);
    command.g_CmdOperation = version ? table.version : table.update;
    return version ? 0 : TakeFileName(words[2]);
  }
  const bool debug = table.debug_save != Operation::kNone && words.Is(2, "debug");
  if (!debug && !words.Is(2, "save")) return Refuse(kRefuseOperand);
  command.g_CmdOperation = debug ? table.debug_save : table.save;
  return TakeSaveFileName(words[3], "dat");
}

ParseResult ParseSerdesParameters(const Words& words) {
  command.g_CmdOperation = Operation::kSerdesParameters;
  return words.count() > 2 ? Refuse(kRefuseOption) : 0;
}

constexpr CommandWord kWords[] = {
    {.forms = "-u /u",
     .flag = &CommandState::bOptRomFwPreloadParams,
     .key = "node.hba.utility.fwtable.enable",
     .min_count = 3,
     .adapter = AdapterForm::kOneWhenSave,
     .tail = ParseTableWord<kPreloadTable>},
    {.forms = "-sp /sp",
     .flag = &CommandState::bOptRomSerdesParams,
     .min_count = 3,
     .adapter = AdapterForm::kOneWhenSave,
     .tail = ParseTableWord<kSerdesTable>},
    {.forms = "-pcl /pcl",
     .flag = &CommandState::bPepCfg,
     .min_count = 3,
     .adapter = AdapterForm::kOneWhenSave,
     .tail = ParseTableWord<kPepTable>},
    {.forms = "-sd /sd",
     .flag = &CommandState::bSerdesParams,
     .help_shortcut = false,
     .adapter = AdapterForm::kOptional,
     .bad_adapter = Naming(1),
     .tail = ParseSerdesParameters},
};

template <int (&handler)(const DeviceRecord*, const std::string&)>
int WithFile(const DeviceRecord& port) {
  return handler(&port, command.FileName);
}

int UpdateAllPreloadTables() {
  return UpdateFirmwareTableFromFileToAllAdapters(zdm::region::kFirmwarePreload, command.FileName);
}

constexpr Action kPreloadActions[] = {
    {.operation = Operation::kPreloadTableSave, .port = WithFile<SaveAdapterFirmwareTableToFile>},
    {.operation = Operation::kPreloadTableUpdate,
     .port = WithFile<UpdateAdapterFirmwareTableFromFile>,
     .all = UpdateAllPreloadTables},
    {.operation = Operation::kPreloadTableVersion, .port = DisplayAdapterFwPreloadTablesVersion},
};

constexpr Action kSerdesActions[] = {
    {.operation = Operation::kSerdesTableSave, .port = WithFile<SaveAdapterSerdesRegionToFile>},
    {.operation = Operation::kSerdesTableUpdate,
     .port = WithFile<UpdateAdapterSerdesRegionFromFile>,
     .all = [] { return UpdateSerdesTableToAllHBAsFromFile(command.FileName); }},
    {.operation = Operation::kSerdesTableVersion, .port = DisplayAdapterSerdesTablesVersion},
};

int UpdatePepTable(const DeviceRecord& port) {
  return UpdateNamedPortPEPBoardConfigFromFile(port, command.FileName);
}

int UpdateAllPepTables() {
  return UpdatePEPBoardConfigFromFileCmdLineToAllHBAs(command.FileName, AdapterFamily::k27xx);
}

// This table cannot be saved, nor its version shown for all adapters; the refusal says so.
constexpr Action kPepActions[] = {
    {.operation = Operation::kPepConfigUpdate, .port = UpdatePepTable, .all = UpdateAllPepTables},
    {.operation = Operation::kPepConfigVersion,
     .port = DisplayPEPBrdCfgVersionFromAdapter,
     .all = RefuseOperation},
    {.operation = Operation::kPepConfigSave,
     .port = [](const DeviceRecord&) { return RefuseOperation(); }},
};

constexpr Action kSerdesParameterActions[] = {
    {.operation = Operation::kSerdesParameters,
     .port = DisplayAdapterSerdesParams,
     .all = DisplayAllAdaptersSerdesParams},
};

int RefuseUnfinishedFeature() {
  return ReportFailure(kBadCommandLine, "Feature is currently under development.");
}

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bOptRomFwPreloadParams, .actions = kPreloadActions},
    {.flag = &CommandState::bOptRomSerdesParams,
     .actions = kSerdesActions,
     .otherwise = RefuseForSelectedAdapter},
    {.flag = &CommandState::bPepCfg, .guards = {NeedsPhysicalPort}, .actions = kPepActions},
    {.flag = &CommandState::bSerdesParams,
     .actions = kSerdesParameterActions,
     .otherwise = RefuseUnfinishedFeature},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
