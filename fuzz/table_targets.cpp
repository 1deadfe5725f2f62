// Targets for table files, each fed to the loaders that a command of its dialect calls. A loader
// merges the file over the stand-in's region as the region read gives it, and the update writes
// the table back, as every table command does once its port has passed the command's checks.
#include <iterator>
#include <span>
#include <string_view>
#include <utility>

#include "device.h"
#include "inventory/records.h"
#include "nvram/builder.h"
#include "tables/area_builders.h"
#include "tables/board_builders.h"
#include "tables/dcbx_fields.h"
#include "tables/fw_builders.h"
#include "tables/mpi_builders.h"
#include "tables/region_update.h"
#include "tables/update_steps.h"
#include "target.h"
#include "zdm/pci_ids.h"
#include "zdm/regions.h"

namespace kavu::fuzz {
namespace {

namespace pci = zdm::pci;

// A port of the chip whose NVRAM, as this run read it, gives the stand-in's subsystem ids.
DeviceRecord TablePort(uint16_t device_id) {
  DeviceRecord port;
  port.handle = kStandInHandle;
  port.DeviceChipProperty.device_id = device_id;
  port.DeviceChipProperty.subsystem_vendor_id = kStandInSubsystemVendor;
  port.DeviceChipProperty.subsystem_device_id = kStandInSubsystemDevice;
  port.chip_property_read = true;
  port.nvram_read.current = true;
  return port;
}

using Merge = int (*)(const DeviceRecord& port, const std::string& path, ByteWriter image);

// A loader and a chip of those that it serves.
struct Loader {
  Merge merge;
  uint16_t device_id;
};

// The file through each loader, into the stand-in's region: a file that a loader refuses leaves the
// region as it was.
void LoadTable(ByteView file, std::span<const Loader> loaders) {
  const std::string path = FileWith(file);
  for (const Loader& loader : loaders) {
    const Answering answering({});
    const DeviceRecord port = TablePort(loader.device_id);
    const Bytes before = StandInFlash().Copy();
    const auto merge = [&](ByteWriter image) -> std::optional<Outcome> {
      if (const int status = loader.merge(port, path, image)) return Failure(status, "refused");
      return std::nullopt;
    };
    const Outcome outcome =
        UpdateRegion(port, {kStandInRegion, merge, nullptr, "Fuzzed Table", kInvalidData});
    if (outcome.failed && StandInFlash() != ByteView(before)) Broken("a refused table was written");
  }
}

// The FC board config builders: of the Kesra chips, of manufacturing, and of the PEP boards.
constexpr Loader kBoardConfigLoaders[] = {
    {updateKesraBoardConfigBuffer, pci::kKtr8031},    {updateFlashLayoutTableBuffer, pci::kKtr8031},
    {updatePEPBoardConfigBuffer, pci::kKtr2071},      {updatePEPBoardConfigBuffer, pci::kKtr2281},
    {GetPEPBoardConfigBufferFromFile, pci::kKtr2281},
};

constexpr Loader kJumpTableLoaders[] = {
    {updateFlashJumpTableBuffer, pci::kKtr8031},
    {updateFlashJumpTableBuffer, pci::kKtr2281},
};

constexpr Loader kHex32Loaders[] = {{updateBufferFromHex32File, pci::kKtr8021}};

constexpr Loader kFeatureConfigLoaders[] = {
    {updateFeatureCfgBuffer, pci::kKtr8031},
    {updateFeatureCfgBuffer, pci::kKtr8044},
    {updateFeatureCfgBuffer, pci::kKtr2281},
};

constexpr Loader kUserInfoLoaders[] = {
    {updateUserInfoBuffer, pci::kKtr8031},
    {updateUserInfoBuffer, pci::kKtr8044},
};

constexpr Loader kR7NUserInfoLoaders[] = {{updateUserInfoBufferForR7N, pci::kKtr8021}};

constexpr Loader kActiveConfigLoaders[] = {
    {updateActiveCfgBuffer, pci::kKtr8031},
    {updateActiveCfgBuffer, pci::kKtr8044},
    {updateActiveCfgBufferForR7N, pci::kKtr8021},
};

// Each dialect of a single table, by its target's name, with its loaders and what they must reach.
struct Dialect {
  std::string_view name;
  std::span<const Loader> loaders;
  std::string_view reaches;
};
constexpr Dialect kDialects[] = {
    {"board_config_file", kBoardConfigLoaders,
     "MergeFile updateKesraBoardConfigBuffer updateFlashLayoutTableBuffer "
     "updatePEPBoardConfigBuffer GetPEPBoardConfigBufferFromFile SealLastChecksum"},
    {"jump_table_file", kJumpTableLoaders, "MergeFile updateFlashJumpTableBuffer SealLastChecksum"},
    {"hex32_file", kHex32Loaders, "MergeFile updateBufferFromHex32File"},
    {"feature_config_file", kFeatureConfigLoaders,
     "MergeFile SignatureStatus updateFeatureCfgBuffer SealLastChecksum"},
    {"user_info_file", kUserInfoLoaders, "MergeFile SignatureStatus updateUserInfoBuffer Seal32"},
    {"r7n_user_info_file", kR7NUserInfoLoaders, "MergeFile updateUserInfoBufferForR7N Seal32"},
    {"active_config_file", kActiveConfigLoaders,
     "MergeFile SignatureStatus updateActiveCfgBuffer updateActiveCfgBufferForR7N Seal16"},
};

template <size_t index>
void LoadDialect(ByteView file) {
  LoadTable(file, kDialects[index].loaders);
}

template <size_t... index>
bool RegisterDialects(std::index_sequence<index...>) {
  (Registration({kDialects[index].name, LoadDialect<index>, "empty", kDialects[index].reaches}),
   ...);
  return true;
}
const bool kDialectsRegistered = RegisterDialects(std::make_index_sequence<std::size(kDialects)>());

// The firmware preload and serdes tables, the FC board config of the later chips, the MPI
// configuration and E-port tables, and the NVRAM. Each region is the stand-in's.
int MergeSerdes(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  return MergeTable(port, path, image, zdm::region::kSerdes);
}
int MergeFcBoardConfig(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  return MergeTable(port, path, image, zdm::region::kFcBoardConfig);
}
int MergePreload(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  auto scratch = Buffer::CopyOf(image);
  if (!scratch) return kNoMemory;
  const uint32_t region = zdm::region::kFirmwarePreload;
  if (const int status = ValidateFirmwareDataFile(port, region, path, *scratch)) return status;
  return MergeTable(port, path, image, region);
}
int MergeKesraEPort(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  return UpdateKesraEPortParametersBuffer(port, path, image, zdm::region::kDcbx0);
}
int MergeR7NEPort(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  return UpdateR7NEPortParametersBuffer(port, path, image, zdm::region::kDcbx0);
}
int MergeNvram(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  return updateNvramBuffer(port, path, image.Clip(0, zdm::kNvramSize));
}

constexpr Loader kTypedLineLoaders[] = {
    {MergePreload, pci::kKtr2532},       {MergeSerdes, pci::kKtr2532},
    {MergePreload, pci::kKtr2281},       {MergeFcBoardConfig, pci::kKtr8031},
    {MergeFcBoardConfig, pci::kKtr2071}, {updateKesraFCBoardCfgBuffer, pci::kKtr8031},
    {updateMpiBuffer, pci::kKtr8001},    {MergeKesraEPort, pci::kKtr8031},
    {MergeR7NEPort, pci::kKtr8021},      {MergeNvram, pci::kKtr2532},
};

void LoadTypedLines(ByteView file) { LoadTable(file, kTypedLineLoaders); }
const Registration kTypedLines(
    {"typed_lines", LoadTypedLines, "empty",
     "MergeFile SignatureStatus SealSection ValidateFirmwareDataFile MergeTable "
     "updateFwAreaBuffer MergeOverAdapterTable updateKesraSerdesTableBuffer "
     "updateKesraFCBoardCfgBuffer updateMpiBuffer FinishMpiTable UpdateKesraEPortParametersBuffer "
     "UpdateR7NEPortParametersBuffer updateNvramBuffer BuildNvramImage"});

// A DCBX template, walked over the stand-in's region as the reports read a port's section of it,
// and as a change of the MPI configuration table writes it back.
void DcbxTemplate(ByteView file) {
  const std::string path = FileWith(file);
  for (const uint16_t device_id : {pci::kKtr8021, pci::kKtr8031}) {
    const Answering answering({});
    const DeviceRecord port = TablePort(device_id);
    NicMpiParams params;
    const auto read = device_id == pci::kKtr8021 ? GetR7NDataCenterBridgingParamsFromCNA
                                                 : GetKesraCNADataCenterBridgingParams;
    read(port, path, StandInFlash(), params);
  }
  const Answering answering({});
  const DeviceRecord port = TablePort(pci::kKtr8001);
  NicMpiParams params;
  Buffer table;
  if (ReadTableRegion(port, kStandInRegion, table) == 0) {
    GetDataCenterBridgingParamsFromCNA(port, path, table.writer(), params);
  }
  const Bytes before = StandInFlash().Copy();
  params.DCBXEnable = 1;
  const auto merge = [&](ByteWriter image) -> std::optional<Outcome> {
    if (const int status = UpdateDataCenterBridgingParamsFromCNA(port, path, image, params)) {
      return Failure(status, "refused");
    }
    return std::nullopt;
  };
  const Outcome outcome =
      UpdateRegion(port, {kStandInRegion, merge, nullptr, "Mpi Config Table", kInvalidData});
  if (outcome.failed && StandInFlash() != ByteView(before)) Broken("a refused change was written");
}
const Registration kDcbxFile({"dcbx_file", DcbxTemplate, "empty",
                              "WalkTemplate SignatureStatus ReadSection WalkMpiTable "
                              "FinishMpiTable SealSection"});

}  // namespace
}  // namespace kavu::fuzz
