// Manufacturing mode. One table of sub-words serves the parser and the dispatcher.
#include <algorithm>

#include "cli/family.h"
#include "factory/config_updates.h"
#include "factory/operations.h"
#include "factory/raw_regions.h"
#include "factory/versioned_update.h"
#include "flash/boot_code_repair.h"
#include "flash/request.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/numbers.h"
#include "nvram/save.h"

namespace kavu {
namespace {

using namespace factory;
using enum Operation;
namespace region = zdm::region;

constexpr size_t kSubWord = 2;
constexpr size_t kFirstOperand = 3;
constexpr size_t kShortFileNameLength = 255;
constexpr std::string_view kHexPrefix = "0x";

// What follows a sub-word, in this order. The subsystem device id may be left out.
enum Operands : unsigned {
  kAlone = 0,  // the line must end with the sub-word
  kRegion = 1 << 0,
  kFile = 1 << 1,
  kSsdid = 1 << 2,
  kIgnoredWord = 1 << 3,
};

struct Calls {
  int (*port)(const DeviceRecord& port, const FactoryJob& job);
  int (*all)(const FactoryJob& job);
};

struct FactoryWord {
  std::string_view forms;
  Operation operation;
  unsigned operands;
  Calls calls;
  const char* port_trace = nullptr;
  const char* all_trace = port_trace;
  void (*request)() = nullptr;  // files the flash request, once the operands are read
};

template <const FactoryOperation& operation>
constexpr Calls kRun = {
    [](const DeviceRecord& port, const FactoryJob& job) { return RunOnPort(operation, port, job); },
    [](const FactoryJob& job) { return RunOnAllAdapters(operation, job); }};

template <int result>
constexpr Calls kOnlyGive = {[](const DeviceRecord&, const FactoryJob&) { return result; },
                             [](const FactoryJob&) { return result; }};
// The comparisons are accepted, and compare nothing.
constexpr Calls kVerify = kOnlyGive<kOk>;

template <NvramKind kind>
constexpr Calls kSaveNvram = {[](const DeviceRecord& port, const FactoryJob& job) {
                                return VFABSaveAdapterNVRAMToFile(port, job.path, kind, job.family);
                              },
                              [](const FactoryJob& job) {
                                return VFABSaveAllAdapterNVRAMToFiles(job.path, kind, job.family);
                              }};

constexpr Calls kSaveRegion = {
    [](const DeviceRecord& port, const FactoryJob& job) {
      return VFABSaveAdapterFlashRegionToFile(port, RequestedRegion(), job.path);
    },
    [](const FactoryJob& job) {
      return VFABSaveAllAdaptersFlashRegionToFile(RequestedRegion(), job.path);
    }};

constexpr Calls kLoadRegion = {
    [](const DeviceRecord& port, const FactoryJob& job) {
      return VFABUpdateAdapterFlashRegionFromBinFile(port, RequestedRegion(), job.path);
    },
    [](const FactoryJob& job) {
      return VFABUpdateAllAdaptersFlashRegionFromBinFile(RequestedRegion(), job.path, job.family);
    }};

constexpr Calls kEraseRegion = {[](const DeviceRecord& port, const FactoryJob&) {
                                  return VFABEraseAdapterFlashRegion(port, RequestedRegion());
                                },
                                [](const FactoryJob& job) {
                                  return VFABEraseFlashRegionAllHBAs(RequestedRegion(), job.ssdid);
                                }};

constexpr Calls kRepairBootCode = {
    [](const DeviceRecord& port, const FactoryJob&) { return FixAdapterOptionRomBootCode(port); },
    [](const FactoryJob&) { return FixAllAdaptersOptionRomBootCode(); }};

// For all adapters the file is a payload name, and versions are compared.
constexpr Calls kLoadPepPayload = {kRun<kLoadPepBoardConfig>.port, [](const FactoryJob& job) {
                                     return UpdatePEPBoardConfigFromFileToAllHBAs(job.path,
                                                                                  job.family);
                                   }};

constexpr Calls kUpdateConfig = {[](const DeviceRecord& port, const FactoryJob& job) {
                                   return DoConfigUpdatesSingleHBA(&port, job.path, job.family);
                                 },
                                 [](const FactoryJob& job) {
                                   return DoConfigUpdatesAllHBAs(job.path, command.bAllPorts,
                                                                 job.family);
                                 }};

void RequestRegion(uint32_t code) { addUserOptionROMRequest("region", Format("0x%X", code)); }
void RequestWholeFile() { addUserOptionROMRequest("all", command.FileName); }
// New firmware is never activated in the factory.
void RequestImage() {
  RequestWholeFile();
  addUserOptionROMRequest("act", "0");
}

constexpr char kSerdesOnPort[] = "Flashing FC Serdes Area to a specific HBA port...";
constexpr char kSerdesOnAll[] = "Flashing FC Serdes Area to all HBAs..";
constexpr char kPepOnPort[] = "Flashing PEP Board Config to a specific HBA port...";
constexpr char kPepOnAll[] = "Flashing PEP Board Config to all HBAs..";
constexpr char kSavingPort[] = "Saving Flash to File...";
constexpr char kSavingAll[] = "Saving Flash to Files...";

constexpr FactoryWord kSubWords[] = {
    // Loads.
    {"--cfl /cfl", kFactoryLoadCnaBoardConfig, kFile | kSsdid, kRun<kLoadCnaBoardConfig>,
     "Flashing Board Config to a specific HBA port...", "Flashing Board Config to all HBAs..."},
    {"--nvl /nvl", kFactoryLoadFcNvram, kFile | kSsdid, kRun<kLoadFcNvram>,
     "Flashing FC NVRAM to a specific HBA port...", "Flashing FC NVRAM to all HBAs.."},
    {"--fnl /fnl", kFactoryLoadFcoeNvram, kFile | kSsdid, kRun<kLoadFcoeNvram>,
     "Flashing FCOE NVRAM to a specific HBA port...", "Flashing FCoE NVRAM to all HBAs.."},
    {"--fal /fal", kFactoryLoadPreloadTable, kFile | kSsdid, kRun<kLoadPreloadTable>,
     "Flashing Firmware Preload table to a specific HBA port...",
     "Flashing Firmware Preload table to all HBAs.."},
    {"--fjl /fjl", kFactoryLoadPreloadJumpArea, kFile | kSsdid, kRun<kLoadJumpTable>,
     "Flashing FW Jump Table to a specific HBA port...", "Flashing FW Jump Table to all HBAs.."},
    {"--fcl /fcl", kFactoryLoadFeatureConfig, kFile | kSsdid, kRun<kLoadFeatureConfig>,
     "Flashing Feature Config area to a specific HBA port..",
     "Flashing Feature Config area to all HBAs.."},
    {"--fbl /fbl", kFactoryLoadFcBoardConfig, kFile | kSsdid, kRun<kLoadFcBoardConfig>,
     "Flashing FC board config table to a specific HBA port...",
     "Flashing FC board config table to all HBAs.."},
    {"--fll /fll", kFactoryLoadFlashLayout, kFile | kSsdid, kRun<kLoadFlashLayout>,
     "Flashing Flash Layout Table to a specific HBA port...",
     "Flashing Flash Layout Table to all HBAs.."},
    {"--ecl /ecl", kFactoryLoadEportParameters, kFile | kSsdid, kRun<kLoadEPortParameters>,
     "Flashing EPort Parameters to a specific HBA port...",
     "Flashing EPort Parameters to all HBAs.."},
    {"--ldc /ldc", kFactoryLoadDefaultConfig, kFile, kRun<kLoadDefaultConfig>,
     "Flashing Default Config to a specific HBA port...", "Flashing Default Config to all HBAs..",
     RequestWholeFile},
    {"--lac /lac", kFactoryLoadActiveConfig, kFile | kSsdid, kRun<kLoadActiveConfig>,
     "Flashing Active Config to a specific HBA port...", "Flashing Active Config to all HBAs.."},
    {"--sil /sil", kFactoryLoadImage, kFile | kSsdid, kRun<kLoadImage>,
     "Flashing Multiboot Image to a specific HBA port...", "Flashing Multiboot Image to all HBAs..",
     RequestImage},
    {"--rsl /rsl", kFactoryLoadResetSequence, kFile | kSsdid, kRun<kLoadResetSequence>,
     "Flashing Reset Sequence to a specific HBA port...", "Flashing Reset Sequence to all HBAs.."},
    {"--uil /uil", kFactoryLoadUserInfo, kFile | kSsdid, kRun<kLoadUserInfo>,
     "Flashing User Info region to a specific HBA port...",
     "Flashing User Info region to all HBAs.."},
    {"--mtl /mtl", kFactoryLoadMiniDumpTemplate, kFile | kSsdid, kRun<kLoadMiniDumpTemplates>,
     "Flashing Mini Dump Templates to a specific HBA port...",
     "Flashing Mini Dump Templates to all HBAs.."},
    {"--idl /idl", kFactoryLoadIscsiDefaults, kFile | kSsdid, kRun<kLoadIscsiDefaults>,
     "Flashing iSCSI factory defaults to a specific HBA port...",
     "Flashing iSCSI factory defaults to all HBAs.."},
    {"--ipl /ipl", kFactoryLoadIscsiParameters, kFile | kSsdid, kRun<kLoadIscsiParameters>,
     "Flashing iSCSI parameters to a specific HBA port...",
     "Flashing iSCSI parameters to all HBAs.."},
    {"--dxl /dxl", kFactoryLoadDcbxParameters, kFile | kSsdid, kRun<kLoadR7NDcbxParameters>,
     "Flashing ISCSI DCBX parameters to a specific HBA port...",
     "Flashing ISCSI DCBX parameters to all HBAs.."},
    {"--lsa /lsa", kFactoryLoadFcSerdes, kFile | kSsdid, kRun<kLoadSerdesArea>, kSerdesOnPort,
     kSerdesOnAll},
    {"--fcfwl /fcfwl", kFactoryLoadFcFirmware, kFile | kSsdid, kRun<kLoadFcFirmware>, kSerdesOnPort,
     kSerdesOnAll},
    {"--fefwl /fefwl --ffl /ffl", kFactoryLoadFcoeFirmware, kFile | kSsdid, kRun<kLoadFcoeFirmware>,
     "Flashing FCoE Firmware to a specific HBA port...", "Flashing FCoE Firmware to all HBAs.."},
    {"--srl /srl", kFactoryLoadSoftRom, kFile | kSsdid, kRun<kLoadSoftRom>,
     "Flashing soft ROM Area to a specific HBA port...", "Flashing Soft ROM Area to all HBAs.."},
    {"--pcl /pcl", kFactoryLoadPepBoardConfig, kFile | kSsdid, kRun<kLoadPepBoardConfig>,
     kPepOnPort, kPepOnAll},
    {"--pcld /pcld", kFactoryLoadPepBoardConfigDirect, kFile | kSsdid, kLoadPepPayload, kPepOnPort,
     kPepOnAll},
    {"--pol /pol", kFactoryLoadPepSoftRom, kFile | kSsdid, kRun<kLoadPepSoftRom>,
     "Flashing PEP Soft ROM to a specific HBA port...", "Flashing PEP SoftROM  to all HBAs.."},
    {"--rfl /rfl", kFactoryLoadRegion, kRegion | kFile, kLoadRegion,
     "Updating Flash to binary file..."},
    {"--ufc /ufc", kFactoryUpdateConfig, kFile | kSsdid, kUpdateConfig,
     "Applying latest updates to selected HBA...", "Applying latest updates to all HBAs..",
     RequestImage},
    {"--brc /brc", kFactoryRepairBootCode, kAlone, kRepairBootCode, "Fixing adapter boot codes...",
     "Fixing all adapter boot codes...", [] { addUserOptionROMRequest("bios"); }},

    // Saves.
    {"--cfs /cfs", kFactorySaveCnaBoardConfig, kFile, kRun<kSaveCnaBoardConfig>,
     "Saving CNA Board Config to a file...", "Saving CNA Board Config to files.."},
    {"--nvs /nvs", kFactorySaveFcNvram, kFile | kSsdid, kSaveNvram<NvramKind::kFc>,
     "Saving FC NVRAM to a file...", "Saving FC NVRAM to files.."},
    {"--fns /fns", kFactorySaveFcoeNvram, kFile, kSaveNvram<NvramKind::kFcoe>,
     "Saving FCOE NVRAM to a file...", "Saving FCOE NVRAM to files.."},
    {.forms = "--fcs /fcs",
     .operation = kFactorySaveFeatureConfig,
     .operands = kFile,
     .calls = kSaveRegion,
     .port_trace = "Saving feature config from Flash to File...",
     .request = [] { RequestRegion(region::kKesraBoardConfig); }},
    {.forms = "--fbs /fbs",
     .operation = kFactorySaveFcBoardConfig,
     .operands = kFile,
     .calls = kSaveRegion,
     .port_trace = "Saving FC Board Config to File...",
     .request = [] { RequestRegion(region::kFcBoardConfig); }},
    {"--efd /efd", kFactorySaveRegion, kFile, kSaveRegion, kSavingPort, kSavingAll,
     [] { RequestRegion(region::kWholeFlash); }},
    {"--rfd /rfd", kFactorySaveRegion, kRegion | kFile, kSaveRegion, kSavingPort, kSavingAll},

    // Erasures.
    {"--dre /dre", kFactoryEraseIscsiDriverRegion, kAlone, kRun<kEraseIscsiDriverRegion>,
     "Erasing IFCB iSCSI Driver Parameters of a specific HBA port...",
     "Erasing IFCB iSCSI Driver Parameters of all HBAs.."},
    {"--cie /cie", kFactoryEraseCrbInit, kSsdid, kRun<kEraseCrbInit>},
    {"--pbe /pbe", kFactoryEraseNicBootCode, kSsdid, kRun<kEraseNicBootCode>},
    {"--ibe /ibe", kFactoryEraseIscsiBootCode, kSsdid, kRun<kEraseIscsiBootCode>},
    {"--bse /bse", kFactoryEraseFcoeBootCode, kSsdid, kRun<kEraseFcoeBootCode>},
    {"--rfe /rfe", kFactoryEraseRegion, kRegion | kSsdid, kEraseRegion},

    // Words that do nothing.
    {"--ifc /ifc", kFactoryPopulateIfcb, kAlone, kOnlyGive<kBadCommandLine>,
     "Populating IFCB from iSCSI factory defaults to a specific HBA port...",
     "Populating IFCB from iSCSI factory defaults to all HBAs.."},
    {"--fwps /fwps", kFactoryFwps, kIgnoredWord, kOnlyGive<kBadCommandLine>},
    {"--nvfs /nvfs", kFactorySaveFlashNvram, kFile, kOnlyGive<kOk>,
     "Saving FC NVRAM from Flash to File..."},
    {"--nvc /nvc", kFactoryVerifyFcNvram, kFile, kVerify, "Verifying FC NVRAM..."},
    {"--fnc /fnc", kFactoryVerifyFcoeNvram, kFile, kVerify, "Verifying FCOE NVRAM..."},
    {"--fcc /fcc", kFactoryVerifyFeatureConfig, kFile, kVerify, "Verifying Feature Config Area...",
     "Verifying Feature Config Area.."},
    {"--fbc /fbc", kFactoryVerifyFcBoardConfig, kFile, kVerify,
     "Verifying FC Board Config Data..."},
    {"--flc /flc", kFactoryVerifyFlashLayout, kFile, kVerify, "Verifying Flash Layout Table.."},
    {"--ecc /ecc", kFactoryVerifyEportParameters, kFile, kVerify, "Verifying Eport Parameters..",
     "Verifying Eport Parameters..."},
    {"--cdc /cdc", kFactoryVerifyDefaultConfig, kFile, kVerify, "Verifying Default Config..."},
    {"--cac /cac", kFactoryVerifyActiveConfig, kFile, kVerify, "Verifying Active Config..."},
    {"--sic /sic", kFactoryVerifyImage, kFile, kVerify, "Verifying Flash image ...",
     "Verifying Flash image..."},
    {"--rsc /rsc", kFactoryVerifyResetSequence, kFile, kVerify, "Verifying Reset Sequence..."},
    {"--uic /uic", kFactoryVerifyUserInfo, kFile, kVerify, "Verifying User Info Region..."},
    {"--mtc /mtc", kFactoryVerifyMiniDumpTemplate, kFile, kVerify,
     "Verifying Mini Dump Template..."},
    {"--fac /fac", kFactoryVerifyPreloadTable, kFile, kVerify, "Verifying FW Preload Table..."},
};

template <typename Matches>
const FactoryWord* FindSubWord(Matches matches) {
  const auto row = std::find_if(std::begin(kSubWords), std::end(kSubWords), matches);
  return row == std::end(kSubWords) ? nullptr : row;
}

// Strictly decimal, or hexadecimal after "0x": a slip must not select another region.
int TakeRegion(const std::string& word) {
  const auto code = word.starts_with(kHexPrefix) ? ParseUnsigned(word.substr(kHexPrefix.size()), 16)
                                                 : ParseUnsigned(word);
  if (!code || *code > UINT32_MAX) return RefuseWord(word);
  RequestRegion(*code);
  return 0;
}

// A word that is no number gives 0, which selects no adapter.
uint32_t SubsystemDeviceIdOf(std::string_view word) {
  if (word.starts_with(kHexPrefix)) word.remove_prefix(kHexPrefix.size());
  return hexToDec(word);
}

int TakeOperands(const FactoryWord& row, const Words& words) {
  size_t next = kFirstOperand;
  if (row.operands & kRegion) {
    if ((row.operands & kFile) && words.count() == next + 1) return Refuse(kRefuseMissingInput);
    if (const int refusal = TakeRegion(words[next++])) return refusal;
  }
  if (row.operands & kFile) {
    const size_t limit =
        row.operation == kFactoryVerifyFeatureConfig ? kShortFileNameLength : kMaxFileNameLength;
    if (const int refusal = TakeFileName(words[next++], command.FileName, limit)) return refusal;
  }
  if ((row.operands & kSsdid) && next < words.count()) {
    command.g_SubSysDeviceId = SubsystemDeviceIdOf(words[next]);
  }
  return 0;
}

ParseResult ParseSubWord(const Words& words) {
  const bool alone = words.count() == kFirstOperand;
  const FactoryWord* row = FindSubWord([&](const FactoryWord& word) {
    return words.Is(kSubWord, word.forms) && (word.operands == kAlone) == alone;
  });
  if (!row) return Refuse(Naming(kSubWord));
  if (const int refusal = TakeOperands(*row, words)) return refusal;
  if (row->request) row->request();
  command.g_CmdOperation = row->operation;
  return 0;
}

int RunSubWord() {
  const DeviceRecord* port = command.bAllHBA ? nullptr : SelectPortOrReport();
  if (!port && !command.bAllHBA) return kAdapterNotFound;
  const FactoryWord* row =
      FindSubWord([](const FactoryWord& word) { return word.operation == command.g_CmdOperation; });
  if (!row) return RefuseOperation();

  if (const char* trace = port ? row->port_trace : row->all_trace) Trace("%s", trace);
  const FactoryJob job = {command.FileName, SelectedFactoryFamily(), command.g_SubSysDeviceId};
  return port ? row->calls.port(*port, job) : row->calls.all(job);
}

void VisitSubWords(const CommandWord::TailWordVisit& visit) {
  for (const FactoryWord& word : kSubWords) visit(word.forms, word.operation);
}

constexpr CommandWord kWords[] = {
    {.forms = "-vfaboem /vfaboem",
     .flag = &CommandState::bVFABUpdate,
     .min_count = 3,
     .adapter = AdapterForm::kAny,
     .bad_adapter = Naming(kSubWord),
     .tail = ParseSubWord,
     .tail_words = VisitSubWords},
};

constexpr Branch kBranches[] = {
    {.flag = &CommandState::bVFABUpdate, .run = RunSubWord, .release = freeUserOptionROMReq},
};

const CommandFamily family(kWords, kBranches);

}  // namespace
}  // namespace kavu
