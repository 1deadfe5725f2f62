#include "tables/board/board_config.h"

#include <span>

#include "frame/files.h"
#include "frame/log.h"
#include "frame/paths.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "nvram/messages.h"
#include "tables/board/board_status.h"
#include "tables/board/file_update.h"
#include "tables/board_builders.h"
#include "tables/builder.h"
#include "tables/templates.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

using namespace zdm::region;

constexpr size_t kMagicOffset = kR7NBoardConfigMagicOffset;
constexpr uint32_t kMagic = kR7NBoardConfigMagic;
constexpr size_t kDdrTypeOffset = 0x1F0;
// Each holds an SSVID and an SSDID.
constexpr size_t kR7NIds[] = {0x17C, 0x194, 0x198, 0x19C, 0x1A0, 0x1A4, 0x1A8, 0x1AC};
constexpr size_t kKesraIds[] = {0x1800, 0x1804, 0x1808, 0x180C, 0x1810, 0x1814, 0x1818, 0x181C};

// What the updates of one form share.
struct Generation {
  const BoardForm& form;
  int (*build)(const DeviceRecord& port, const std::string& path, ByteWriter image);
  bool has_ddr_type;
  bool traces_enode;
  const char* success;
  int write_failure;
  WithoutReset without_reset;
};
int MergeR7NBoardFields(const DeviceRecord& port, const std::string& path, ByteWriter image);

constexpr Generation kR7N = {.form = kR7NBoardForm,
                             .build = MergeR7NBoardFields,
                             .has_ddr_type = true,
                             .traces_enode = false,
                             .success = kRebootToTakeEffectText,
                             .write_failure = kMpiUpdateFailed,
                             .without_reset = {}};
constexpr Generation kKesra = {.form = kKesraBoardForm,
                               .build = updateKesraBoardConfigBuffer,
                               .has_ddr_type = false,
                               .traces_enode = true,
                               .success = kSuccessText,
                               .write_failure = kBoardConfigUpdateFailed,
                               .without_reset = {.result = 0}};

struct Variant {
  const char* name;
  const Generation& generation;
  ChipSet chips;
  std::span<const size_t> fixed_ids = {};  // where a file must agree with the board
  bool needs_magic = false;
  uint32_t region = kBoardConfig;
};

uint8_t PortIndex(const DeviceRecord& port) { return static_cast<uint8_t>(GetPortIndex(port) - 1); }

bool FitsBoard(const Variant& variant, ByteView image, ByteView current) {
  if (variant.generation.has_ddr_type && image.U32(kDdrTypeOffset) != current.U32(kDdrTypeOffset)) {
    Trace("%s: The file is for a board with %s", variant.name,
          image.U32(kDdrTypeOffset) == 0U ? "DDR2 (31x31)" : "DDR3 (27x27)");
    return false;
  }
  bool fits = true;
  for (size_t entry = 0; const size_t offset : variant.fixed_ids) {
    const uint32_t own = current.U32(offset).value_or(0);
    const uint32_t found = image.U32(offset).value_or(0);
    Trace("%s: SSID %zu: HBA 0x%08x, file 0x%08x", variant.name, entry++, own, found);
    fits &= own == found;
  }
  return fits;
}

}  // namespace

namespace {

// Each line of the file is the field that the template names at its place.
int MergeR7NBoardConfig(const DeviceRecord& port, const std::string& path, ByteWriter image,
                        bool needs_magic) {
  bool magic = false;
  const Build build = MergeFile(port, path, image,
                                {.name = "updateBufferFromHex32File",
                                 .dialect = datfile::kHex32Dialect,
                                 .named_by = kR7NBoardConfigTemplate},
                                [&](const datfile::Field& field) {
                                  if (field.offset == kMagicOffset) {
                                    magic = field.size == sizeof(kMagic) && field.U32() == kMagic;
                                  }
                                  return 0;
                                });
  if (build.status != 0 || !needs_magic) return build.status;
  if (!magic) Trace("updateBufferFromHex32File: The file gives no magic at 0x%zx!", kMagicOffset);
  return magic ? 0 : kFileCorrupted;
}

int MergeR7NBoardFields(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  return MergeR7NBoardConfig(port, path, image, false);
}

}  // namespace

int updateR7NBoardConfigBuffer(const DeviceRecord& port, const std::string& path,
                               ByteWriter image) {
  return MergeR7NBoardConfig(port, path, image, true);
}

namespace {

std::optional<Outcome> Merge(const Variant& variant, const DeviceRecord& port,
                             const std::string& path, ByteWriter image) {
  const BoardForm& form = variant.generation.form;
  const Bytes current = image.Clip(0, form.size).Copy();
  const auto build = variant.needs_magic ? updateR7NBoardConfigBuffer : variant.generation.build;
  if (auto failure = BuilderFailure(port, path, build(port, path, image))) return failure;
  if (!FitsBoard(variant, image, current)) {
    return Failure(kWrongBoard, "Incorrect Board Config file for HBA %u (%s)!", port.instance,
                   DisplayModel(port).c_str());
  }
  if (variant.needs_magic && image.U32(kMagicOffset) != kMagic) {
    return BuilderFailure(port, path, kFileCorrupted);
  }
  PreserveBrdConfigData(form, image, current);
  if (variant.generation.traces_enode) GetENodeMacAddress(form, image, PortIndex(port));
  ComputeBrdConfigChecksum(form, image);
  if (ValidateBrdConfigChecksum(form, image) != 0) return IncorrectChecksum(path);
  return std::nullopt;
}

int Update(const DeviceRecord* port, const std::string& path, const Variant& variant) {
  if (port == nullptr) return ReportAdapterNotFound();
  const Generation& generation = variant.generation;
  return UpdateRegionFromFile(
      *port, path,
      {.chips = variant.chips,
       .reading = {.least_size = generation.form.size},
       .update = {.region = variant.region,
                  .merge = [&](ByteWriter image) { return Merge(variant, *port, path, image); },
                  .progress = "Updating Board Config parameters of HBA",
                  .label = "Board Config Parameters",
                  .write_failure = generation.write_failure,
                  .success = generation.success,
                  .without_reset = generation.without_reset}});
}

Outcome TemplateMissing(const DeviceRecord& port, int result) {
  return Failure(result, "Unable to find Board Config template file for HBA %u (%s)!",
                 port.instance, DisplayModel(port).c_str());
}

// 0 with the template's path; 19 for a chip that has none; 194 when it is missing.
int FindBrdCfgTemplateDir(ChipType chip, std::string& path) {
  if (!kR7NBoards.Has(chip)) return kNoTemplateForChip;
  path = InstallationFile(std::string("nvramdefs/") + kR7NBoardConfigTemplate);
  return isFileExists(path) ? 0 : kTemplateMissing;
}

// Of its failures only an empty region has words yet.
std::optional<Outcome> SaveR7NRegion(const DeviceRecord& port, const std::string& path) {
  if (!isAdapterSupported(port)) return Silent(kAdapterUnsupported);
  if (!kR7NBoards.Has(port)) return Silent(kModelUnsupported);
  Buffer image;
  if (auto failure = ReadBoardRegion(port, kBoardConfig, {.unread = SayNothing}, image)) {
    return failure;
  }
  std::string template_path;
  if (const int status = FindBrdCfgTemplateDir(port.chip_type(), template_path)) {
    return Silent(status);
  }
  PrintSaving("Saving current MPI config table of HBA", port, path);
  const int status = WriteMpiBufferToFile(image, template_path, path, {port.ssvid(), port.ssdid()});
  if (status != 0) return Silent(status);
  return std::nullopt;
}

Outcome R7NSaveFailure(const DeviceRecord& port, const std::string& path, int status) {
  switch (status) {
    case kCannotOpenFile:
    case kWrongFile:
    case kInvalidData:
    case kNoMemory:
      return FileFailure(port, path, status, kInputDataFile);
    case kTemplateMissing:
      return TemplateMissing(port, status);
    case kAdapterUnsupported:
      return NoSuchTableOn(port, status);
    default:
      return MpiSaveFailed(port, path, status);
  }
}

Outcome BoardConfigSaved(const DeviceRecord& port, const std::string& path) {
  return Success(0, "Current board config of HBA instance %u (%s) has been saved as %s!",
                 port.instance, DisplayModel(port).c_str(), path.c_str());
}

Outcome SaveKesraRegion(const DeviceRecord& port, const std::string& path, uint32_t region) {
  if (isVirtualPortHBA(port)) return NotOnVirtualPort(port);
  if (auto refusal = RefuseBoard(port, kKesraBoards)) return *refusal;
  if (region != kFcBoardConfig && region != kBoardConfig) {
    return Failure(kWrongRegion, "Incorrect region number for HBA instance %u - %s!", port.instance,
                   DisplayModel(port).c_str());
  }
  Buffer image;
  if (auto failure = ReadBoardRegion(port, region, {}, image)) return *failure;

  const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
  if (!ids) return NvramUnreadable(port);
  PrintSaving("Saving current Board Config parameters of HBA", port, path);
  const std::string name =
      region == kBoardConfig ? kKesraBoardConfigTemplate : "default/serdes_table_kesra.dat";
  const int status = WriteMpiBufferToFile(image, InstallationFile("nvramdefs/" + name), path, *ids);
  if (status == 0) return WithReboot(BoardConfigSaved(port, path));
  if (status == kCannotOpenFile) return TemplateMissing(port, status);
  return Failure(status, "Unable to save current board config of HBA %u (%s) to the specific file!",
                 port.instance, DisplayModel(port).c_str());
}

int ReadEnodeAddress(const DeviceRecord* port, ChipSet chips, const BoardForm& form,
                     BoardMac& mac) {
  if (port == nullptr) return ReportAdapterNotFound();
  Buffer image;
  std::optional<Outcome> failure = RefuseBoard(*port, chips);
  if (!failure) {
    failure = ReadBoardRegion(*port, kBoardConfig,
                              {.least_size = form.size, .unmeasured = SayNothing}, image);
  }
  if (failure) return ReportUnlessSilent(*failure);
  mac = GetENodeMacAddress(form, image, PortIndex(*port));
  return 0;
}

}  // namespace

int UpdateR7NAdapterBrdCfgFromDatFile(const DeviceRecord* port, const std::string& path) {
  return Update(port, path,
                {.name = __func__, .generation = kR7N, .chips = kR7NBoards, .needs_magic = true});
}

int UpdateAdapterBrdCfgFromDatFile(const DeviceRecord* port, const std::string& path) {
  return Update(port, path, {__func__, kR7N, kR7NBoards, kR7NIds});
}

int UpdateKesraAdapterBrdCfgFromDatFile(const DeviceRecord* port, const std::string& path) {
  return Update(port, path, {__func__, kKesra, kKesraBoards, kKesraIds});
}

int UpdatePavonAdapterBrdCfgFromDatFile(const DeviceRecord* port, const std::string& path) {
  return Update(port, path, {__func__, kKesra, kPavonBoards, kKesraIds});
}

int UpdateAdapterFeatureConfigFromDatFile(const DeviceRecord* port, const std::string& path) {
  return Update(port, path,
                {.name = __func__,
                 .generation = kR7N,
                 .chips = kKesraBoards,
                 .fixed_ids = kR7NIds,
                 .region = kKesraBoardConfig});
}

int SaveAdapterBrdCfgToDatFile(const DeviceRecord* port, const std::string& path) {
  if (port == nullptr) return ReportNoAdapters();
  if (isVirtualPortHBA(*port)) return Report(VirtualPortIgnored(*port));
  const std::optional<Outcome> failure = SaveR7NRegion(*port, path);
  if (!failure) return Report(BoardConfigSaved(*port, path));
  return Report(failure->message.empty() ? R7NSaveFailure(*port, path, failure->result) : *failure);
}

int SaveBrdCfgDataToFile(const DeviceRecord& port, const std::string& path) {
  const std::optional<Outcome> failure = SaveR7NRegion(port, path);
  return failure ? failure->result : 0;
}

int SaveKesraAdapterBrdCfgToDatFile(const DeviceRecord* port, const std::string& path,
                                    uint32_t region) {
  return port ? ReportUnlessSilent(SaveKesraRegion(*port, path, region)) : ReportAdapterNotFound();
}

int GetR7NENodeMacAddrFromBrdCfg(const DeviceRecord* port, BoardMac& mac) {
  return ReadEnodeAddress(port, kR7NBoards, kR7NBoardForm, mac);
}

int GetKesraENodeMacAddrFromBrdCfg(const DeviceRecord* port, BoardMac& mac) {
  return ReadEnodeAddress(port, kKesraBoards | kPavonBoards, kKesraBoardForm, mac);
}

}  // namespace kavu
