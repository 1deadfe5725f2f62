// The manufacturing operations that read or write data files.
#include "adapter/nvram_write.h"
#include "factory/eport.h"
#include "factory/factory_status.h"
#include "factory/nvram.h"
#include "factory/operations.h"
#include "factory/raw_regions.h"
#include "factory/table_updates.h"
#include "flash/update_report.h"
#include "inventory/device_list.h"
#include "nvram/load.h"
#include "nvram/messages.h"
#include "tables/board/board_config.h"
#include "tables/board/board_status.h"
#include "tables/board/dcbx_update.h"
#include "tables/board/iscsi.h"
#include "tables/config_areas.h"
#include "tables/update.h"
#include "zdm/regions.h"

namespace kavu::factory {
namespace {

using namespace families;
namespace region = zdm::region;

// Makes the work of a variant from a function of the port, the file and perhaps `more`.
template <auto& function, auto... more>
int WithFile(const DeviceRecord& port, const FactoryJob& job) {
  if constexpr (requires { function(port, job.path, more...); }) {
    return function(port, job.path, more...);
  } else {
    return function(&port, job.path, more...);
  }
}

bool NoPort(const DeviceRecord&) { return false; }

// ---- NVRAM

template <NvramKind kind>
int ProgramNvram(const DeviceRecord& port, const FactoryJob& job) {
  return ProgramConvergedNvram(port, job.path, kind, job.family);
}

// The ordinary update renews the copy that the list's record holds.
int LoadFcPortNvram(const DeviceRecord& port, const FactoryJob& job) {
  return UpdateAdapterNVRAMFromFile(*FindDeviceInDeviceListByDeviceNumber(port.instance), job.path);
}

template <NvramKind kind>
constexpr FactoryVariant kNvram[] = {
    {.families = {kR7N},
     .tag = "R7N",
     .work = ProgramNvram<kind>,
     .text_only = true,
     .refused = kNvramWriteFailed},
    {.families = {kKesra}, .tag = "Kesra", .work = ProgramNvram<kind>, .text_only = true},
    {.families = {kPavon}, .tag = "Pavon", .work = ProgramNvram<kind>, .text_only = true},
    {.families = {kL8, kFenno, kZolt},
     .tag = "FC",
     .work = LoadFcPortNvram,
     .fits = kind == NvramKind::kFc ? nullptr : NoPort},
    {.families = {kGlennor}, .fits = NoPort},
};

constexpr FactoryOperation LoadNvram(std::span<const FactoryVariant> variants) {
  return {.variants = variants,
          .one = {.name = "VFABUpdateNVRAMFromFileToHBAPort",
                  .refused = kAdapterNotFound,
                  .not_found = kAdapterNotFound},
          .all = {.name = "VFABUpdateNVRAMFromFileToAllHBAs",
                  .unserved = kAdapterNotFound,
                  .unserved_text = "This feature is not supported with selected HBA!",
                  .every_port = true,
                  .writes_card = NvramStoreSwitchesCopy,
                  .left = NvramLeftForCard,
                  .failed = kNvramWriteFailed}};
}

// ---- Configuration tables

constexpr auto kUpdatePreloadTable = WithFile<UpdateAdapterFirmwareTableFromFile>;
constexpr FactoryVariant kPreloadTable[] = {
    {{kKesra, kFenno, kZolt}, "Kesra", kUpdatePreloadTable},
    {{kL8}, "FC", kUpdatePreloadTable},
};

constexpr FactoryVariant kJumpTable[] = {
    {.families = {kKesra, kFenno, kZolt}, .work = WithFile<UpdateAdapterFlashJumpTableFromFile>},
};

constexpr FactoryVariant kFcBoardConfig[] = {
    {.families = {kKesra, kFenno, kBrantle, kZolt},
     .work = WithFile<UpdateFCBoardCfgFromDatFile, region::kFcBoardConfig>,
     .text_only = true},
};

// The table is that of the 8 Gb chip, and yet it takes Kesra's switch.
constexpr FactoryVariant kSerdesArea[] = {
    {.families = {kKesra},
     .work = WithFile<UpdateAdapterSerdesRegionFromFile>,
     .fits = [](const DeviceRecord& port) { return ChipsOf(kL8).Has(port); },
     .tries_every_port = true},
};

constexpr FactoryVariant kPepBoardConfig[] = {
    {.families = {kFenno, kBrantle, kZolt}, .work = WithFile<UpdatePEPBrdCfgFromDatFile>},
};

constexpr FactoryVariant kFlashLayout[] = {
    {{kR7N}, "R7N", WithFile<UpdateR7NFlashLayoutTableFromDatFile>},
    {{kKesra, kFenno, kBrantle, kZolt}, "Kesra", WithFile<UpdateKesraFlashLayoutTableFromDatFile>},
    {.families = {kPavon},
     .tag = "Pavon",
     // Its table cannot be written, which is said.
     .work =
         [](const DeviceRecord& port, const FactoryJob&) {
           return PrintAlways(NotSupportedOn(port, kFlashLayoutUpdateFailed));
         },
     .text_only = true},
};

// ---- The areas of the converged adapters

// In the VTK program one file is offered to every board, and most of them are meant to refuse it.
bool IsOkOrOtherVtkBoard(int result) {
  return IsOkOrReboot(result) ||
         (result == kWrongFile && GetOEMTypeFromCmdLine() == OemProgram::kVtk);
}

constexpr FactoryVariant kFeatureConfig[] = {
    {.families = {kKesra},
     .tag = "Kesra",
     .work = WithFile<UpdateKesraAdapterFeatureConfigAreaFromFile>,
     .succeeded = IsOkOrOtherVtkBoard},
    {.families = {kPavon},
     .tag = "Pavon",
     .work = WithFile<UpdatePavonAdapterFeatureConfigAreaFromFile>,
     .failed = kActiveConfigUpdateFailed},
};

constexpr FactoryVariant kUserInfo[] = {
    {{kR7N}, "R7N", WithFile<UpdateAdapterUserInfoAreaFromFileForR7N>},
    {{kKesra}, "Kesra", WithFile<UpdateAdapterUserInfoAreaFromFile>},
    {{kPavon}, "Pavon", WithFile<UpdateAdapterUserInfoAreaFromFile>},
};

template <uint32_t area>
constexpr FactoryVariant kConfigArea[] = {
    {{kR7N}, "R7N", WithFile<UpdateAdapterActiveConfigAreaFromFileForR7N, area>},
    {{kKesra}, "Kesra", WithFile<UpdateAdapterActiveConfigAreaFromFile, area>},
    {{kPavon}, "Pavon", WithFile<UpdateAdapterActiveConfigAreaFromFile, area>},
};

constexpr FactoryVariant kEPort[] = {
    {{kKesra}, "Kesra", WithFile<UpdateAdapterEPortRegions>},
    {{kPavon}, "Pavon", WithFile<UpdateAdapterEPortRegions>},
};

// An area that has one result for every failure.
constexpr FactoryOperation LoadArea(std::span<const FactoryVariant> variants, const char* one,
                                    const char* all, int failure) {
  return {
      .variants = variants,
      .one = {.name = one, .checks_file = true, .refused = failure, .not_found = kAdapterNotFound},
      .all = {.name = all, .succeeded = IsOkOrReboot, .failed = failure}};
}

// For these operations a family without a variant is no error.
constexpr OnePortRules OfServedFamily(const char* name, int refused) {
  return {.name = name,
          .checks_file = true,
          .refused = refused,
          .not_found = kAdapterNotFound,
          .unserved = kOk};
}

constexpr FactoryVariant kCnaBoardConfig[] = {
    {{kR7N}, "R7N", WithFile<UpdateR7NAdapterBrdCfgFromDatFile>},
    {{kKesra}, "Kesra", WithFile<UpdateKesraAdapterBrdCfgFromDatFile>},
    {{kPavon}, "Pavon", WithFile<UpdatePavonAdapterBrdCfgFromDatFile>},
};

template <uint32_t area>
constexpr FactoryVariant kSavedBoardConfig[] = {
    {.families = {kKesra}, .work = WithFile<SaveKesraAdapterBrdCfgToDatFile, area>},
};

constexpr FactoryOperation SaveBoardConfig(std::span<const FactoryVariant> variants,
                                           const char* one, const char* all) {
  return {.variants = variants,
          .one = {.name = one, .refused = kFactoryUpdateFailed},
          .all = {.name = all,
                  .checks_file = false,
                  .unserved = kAdapterNotFound,
                  .filters_ssdid = false,
                  .file_per_port = true,
                  .failed = kFactoryUpdateFailed,
                  .if_none = kAdapterNotFound}};
}

constexpr FactoryVariant kDcbx[] = {
    {.families = {kR7N},
     .tag = "R7N",
     .work = WithFile<UpdateR7NAdapterDCBXRegions>,
     .succeeded = IsOkOrReboot},
};
constexpr char kDcbxOnPort[] = "VFABUpdateDCBXParametersFromFileToHBAPort";
constexpr char kDcbxOnAll[] = "VFABUpdateDCBXParametersFromFileToAllHBAs";

// ---- iSCSI

constexpr FactoryVariant kIscsiDefaults[] = {
    {{kR7N}, "R7N", WithFile<UpdateAdapterIscsiFactoryDefaultsFromDatFile>},
    {{kKesra}, "Kesra", WithFile<UpdateKesraAdapterIscsiFactoryDefaultsFromDatFile>},
    {{kPavon}, "Pavon", WithFile<UpdateKesraAdapterIscsiFactoryDefaultsFromDatFile>},
};

constexpr FactoryVariant kIscsiParameters[] = {
    {{kR7N}, "R7N", WithFile<UpdateAdapterIscsiParametersFromDatFile>},
    {{kKesra}, "Kesra", WithFile<UpdateKesraAdapterIscsiParametersFromDatFile>},
    {{kPavon}, "Pavon", WithFile<UpdateKesraAdapterIscsiParametersFromDatFile>},
};

int PopulateControlBlock(const DeviceRecord& port, const FactoryJob&) {
  return PopulateIscsiFwCtrBlkFromIscsiFactoryDefaults(&port);
}
constexpr FactoryVariant kIscsiControlBlock[] = {
    {.families = {kKesra}, .work = PopulateControlBlock},
};

int EraseDriverRegion(const DeviceRecord& port, const FactoryJob&) {
  return EraseiSCSIDriverUseRegion(port);
}
constexpr FactoryVariant kIscsiDriverRegion[] = {{{kR7N}, "R7N", EraseDriverRegion}};

}  // namespace

constexpr FactoryOperation kLoadFcNvram = LoadNvram(kNvram<NvramKind::kFc>);
constexpr FactoryOperation kLoadFcoeNvram = LoadNvram(kNvram<NvramKind::kFcoe>);

constexpr FactoryOperation kLoadPreloadTable = {
    .variants = kPreloadTable,
    .one = {.name = "VFABUpdateFirmwarePreloadTableFromFileToHBAPort",
            .refused = kPreloadUpdateFailed,
            .not_found = kPreloadUpdateFailed},
    .all = {.name = "VFABUpdateFirmwarePreloadTableFromFileToAllHBAs",
            .except = {kZolt},
            .succeeded = IsOkOrReboot,
            .failed = kPreloadUpdateFailed}};

constexpr FactoryOperation kLoadJumpTable = {
    .variants = kJumpTable,
    .one = {.name = "VFABUpdatePreloadTableJumpAreaFromFileToHBAPort",
            .refused = kJumpTableUpdateFailed},
    .all = {.name = "VFABUpdatePreloadTableJumpAreaFromFileToAllHBAs",
            .succeeded = IsOkOrReboot,
            .failed = kFactoryUpdateFailed}};

constexpr FactoryOperation kLoadFcBoardConfig = {
    .variants = kFcBoardConfig,
    .one = {.name = "VFABUpdateFCBoardConfigFromFileToHBAPort", .refused = kSerdesUpdateFailed},
    .all = {.name = "VFABUpdateFCBoardConfigFromFileToAllHBAs",
            .except = {kBrantle, kZolt},
            .succeeded = IsOkOrReboot,
            .failed = kSerdesUpdateFailed}};

constexpr FactoryOperation kLoadSerdesArea = {
    .variants = kSerdesArea,
    .one = {.name = "VFABUpdateFCSerdesAreaFromFileToHBAPort", .refused = kSerdesUpdateFailed},
    .all = {.name = "VFABUpdateFCSerdesAreaFromFileToAllHBAs",
            .succeeded = IsOkOrReboot,
            .failed = kSerdesUpdateFailed}};

constexpr FactoryOperation kLoadPepBoardConfig = {
    .variants = kPepBoardConfig,
    .one = {.name = "VFABUpdatePEPBoardConfigFromFileToHBAPort",
            .refused = kPepBoardConfigUpdateFailed},
    .all = {.name = "VFABUpdatePEPBoardConfigFromFileToAllHBAs",
            .except = {kBrantle},
            .failed = kPepBoardConfigUpdateFailed}};

constexpr FactoryOperation kLoadFlashLayout = {
    .variants = kFlashLayout,
    .one = OfServedFamily("VFABUpdateFlashLayOutTableFromFileToHBAPort", kFlashLayoutUpdateFailed),
    .all = {.name = "VFABUpdateFlashLayoutTableFromFileToAllHBAs", .failed = kFactoryUpdateFailed}};

constexpr FactoryOperation kLoadFeatureConfig =
    LoadArea(kFeatureConfig, "VFABUpdateFeatureConfigAreaFromFileToHBAPort",
             "VFABUpdateFeatureConfigAreaFromFileToAllHBAs", kFeatureConfigUpdateFailed);

constexpr FactoryOperation kLoadUserInfo =
    LoadArea(kUserInfo, "VFABUpdateUserInfoRegionFromFileToHBAPort",
             "VFABUpdateUserInfoRegionFromFileToAllHBAs", kUserInfoUpdateFailed);

constexpr FactoryOperation kLoadActiveConfig =
    LoadArea(kConfigArea<region::kActiveConfig>, "VFABUpdateActiveCfgFromFileToHBAPort",
             "VFABUpdateActiveCfgFromFileToAllHBAs", kActiveConfigUpdateFailed);

constexpr FactoryOperation kLoadDefaultConfig =
    LoadArea(kConfigArea<region::kDefaultConfig>, "VFABUpdateDefaultCfgFromFileToHBAPort",
             "VFABUpdateDefaultCfgFromFileToAllHBAs", kDefaultConfigUpdateFailed);

constexpr FactoryOperation kLoadEPortParameters =
    LoadArea(kEPort, "VFABUpdateEportParamsFromFileToHBAPort",
             "VFABUpdateEportParamsFromFileToAllHBAs", kEPortRegionUpdateFailed);

constexpr FactoryOperation kLoadCnaBoardConfig = {
    .variants = kCnaBoardConfig,
    .one =
        OfServedFamily("VFABUpdateCNABoardConfigRegionFromFileToHBAPort", kBoardConfigUpdateFailed),
    .all = {.name = "VFABUpdateCNABoardConfigRegionFromFileToAllHBAs",
            .failed = kBoardConfigUpdateFailed,
            .if_none = kBoardConfigUpdateFailed}};

constexpr FactoryOperation kSaveCnaBoardConfig =
    SaveBoardConfig(kSavedBoardConfig<region::kBoardConfig>, "VFABSaveCNABoardConfigToFile",
                    "VFABSaveAllCNABoardConfigToFiles");

constexpr FactoryOperation kSaveFcBoardConfig =
    SaveBoardConfig(kSavedBoardConfig<region::kFcBoardConfig>, "VFABSaveFCBoardConfigToFile",
                    "VFABSaveAllFCBoardConfigToFiles");

constexpr FactoryOperation kLoadR7NDcbxParameters = {
    .variants = kDcbx,
    .one = {.name = kDcbxOnPort, .refused = kDcbxUpdateRefused},
    .all = {.name = kDcbxOnAll, .if_empty = kDcbxUpdateRefused, .failed = kDcbxUpdateRefused}};

constexpr FactoryOperation kLoadDcbxParameters = {
    .variants = kDcbx,
    .one = OfServedFamily(kDcbxOnPort, kDcbxUpdateRefused),
    .all = {.name = kDcbxOnAll, .failed = kDcbxUpdateRefused}};

constexpr FactoryOperation kLoadIscsiDefaults = {
    .variants = kIscsiDefaults,
    .one = OfServedFamily("VFABUpdateiSCSIFactoryDefaultsFromFileToHBAPort",
                          kIscsiDefaultsUpdateFailed),
    .all = {.name = "VFABUpdateiSCSIFactoryDefaultsFromFileToAllHBAs",
            .failed = kFactoryUpdateFailed}};

constexpr FactoryOperation kLoadIscsiParameters = {
    .variants = kIscsiParameters,
    .one =
        OfServedFamily("VFABUpdateiSCSIParametersFromFileToHBAPort", kIscsiParametersUpdateFailed),
    .all = {.name = "VFABUpdateiSCSIParametersFromFileToAllHBAs", .failed = kFactoryUpdateFailed}};

constexpr FactoryOperation kPopulateIscsiControlBlock = {
    .variants = kIscsiControlBlock,
    .one = {.name = "VFABUpdatePopuldateiSCSIFCBFromiSCSIFactoryDefaultRegion",
            .refused = kIscsiControlBlockUpdateFailed}};

constexpr FactoryOperation kEraseIscsiDriverRegion = {
    .variants = kIscsiDriverRegion,
    .one = {.name = "VFABEraseiSCSIDriverRegionHBAPort",
            .refused = kIscsiParametersUpdateFailed,
            .not_found = kIscsiParametersUpdateFailed},
    .all = {.name = "VFABEraseiSCSIDriverRegionAllHBAs",
            .checks_file = false,
            .unserved = kAdapterNotFound,
            .failed = kIscsiDriverEraseFailed,
            .if_none = kAdapterNotFound}};

}  // namespace kavu::factory
