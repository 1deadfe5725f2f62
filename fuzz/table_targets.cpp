// Targets for table files, each fed to the loaders that a command of its dialect calls. A loader
// merges the file over the stand-in's region as the region read gives it, and the update writes
// the table back, as every table command does once its port has passed the command's checks.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datfile/bits.h"
#include "datfile/line.h"
#include "datfile/walk.h"
#include "device.h"
#include "frame/files.h"
#include "frame/log.h"
#include "frame/paths.h"
#include "inventory/records.h"
#include "nvram/builder.h"
#include "nvram/templates.h"
#include "tables/area_builders.h"
#include "tables/board/board_config.h"
#include "tables/board_builders.h"
#include "tables/dcbx_fields.h"
#include "tables/fw_builders.h"
#include "tables/layouts.h"
#include "tables/mpi_builders.h"
#include "tables/named_tables.h"
#include "tables/region_update.h"
#include "tables/templates.h"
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

// What a region that took a file must then hold.
struct Loaded {
  const datfile::Dialect* dialect = nullptr;  // to read the file's lines with, when it is checked
  // The file defines its part, which begins with one of these signatures and holds none elsewhere.
  std::span<const uint32_t> signatures = {};
  size_t signature_at = 0;  // where a table that names itself by a magic keeps it
  // The one place of the checksum line that is sealed; empty where it closes the file's record.
  std::optional<size_t> checksum = {};
  // The file is one record, which its checksum line ends.
  bool record = false;
  // The template through which a save reads the table back, which must then show each value of
  // the file in the field that its line names, from this offset on, where the table's fields are
  // named. Each value is also where the file laid it.
  const char* saved_through = nullptr;
  size_t named_from = 0;
  // The kind of table file, of those whose lines an installed template names, that the loader
  // takes: each line of a file that loads must then stand in the field of that template that has
  // its name, so that its value is there.
  const char* kind = nullptr;
  // Whether each value is where the file laid it, but those that the loader rewrites. A template
  // sets only some of the NVRAM's fields, and an NVRAM file loader clears the serial number's area
  // and all from the checksum on.
  bool laid = true;
  bool clears_nvram_areas = false;
};

// A loader and a chip of those that it serves.
struct Loader {
  Merge merge;
  uint16_t device_id;
  Loaded loaded = {};
};

// Whether the loader rewrites the field, so that it holds other than the file's value.
bool Rewritten(datfile::Key key) {
  return key == datfile::Key::kChecksum || key == datfile::Key::kVendorId ||
         key == datfile::Key::kDeviceId;
}

// The numbers of `text` by their labels, as a save wrote them.
std::map<std::string, uint32_t> SavedValues(std::string_view text,
                                            const datfile::Dialect& dialect) {
  std::map<std::string, uint32_t> values;
  while (!text.empty()) {
    const datfile::Line line = datfile::ParseLine(datfile::TakeLine(text), dialect);
    if (line.kind == datfile::Kind::kNumber && line.value)
      values[datfile::LabelOf(line.source)] = *line.value;
  }
  return values;
}

// Where a template's field lies, and how wide it is.
struct Place {
  size_t position;
  size_t width;
};
// The number fields of a template by their labels, those of one label in the order of its lines,
// so that the second line of a name is the second field of that name.
using Places = std::map<std::string, std::vector<Place>>;

// The template at `path`, which a file gives `times` over.
const Places& PlacesOf(const std::string& path, const datfile::Dialect& dialect, size_t times) {
  static std::map<std::pair<std::string, size_t>, Places> templates;
  const auto [found, added] = templates.try_emplace({path, times});
  if (!added) return found->second;
  const FileContent content = ReadWholeFile(path);
  if (!content) Broken("a template that names a table's fields cannot be read");
  std::string given;
  for (size_t time = 0; time < times; ++time) given += content.bytes.view().Chars();
  const auto walked = datfile::Walk(given, dialect, SIZE_MAX, [&](datfile::Field& field) {
    if (field.kind != datfile::Kind::kNumber) return 0;
    found->second[datfile::LabelOf(field.source)].push_back({field.position, field.width});
    return 0;
  });
  if (walked.status != 0 || found->second.empty()) Broken("a template names no field");
  return found->second;
}

// The kind of the registry that has this name.
const NamedTable& KindOf(std::string_view kind) {
  for (const NamedTable& table : NamedTables()) {
    if (table.kind == kind) return table;
  }
  Broken("a table target names a kind of table file that the registry lacks");
}

// Each line that names a field of the template stands in that field's place, with its width, so
// that its value is laid there. The n-th line of a name names the n-th field of that name; a line
// whose name the template lacks, or has fewer times, names none, and a reader that refuses such
// lines has refused the file. A line left out, given twice or moved shifts or swaps the places of
// named lines.
void CheckNamed(const DeviceRecord& port, std::span<const datfile::Field> fields,
                const Loaded& loaded, ByteView region) {
  const NamedTable& table = KindOf(loaded.kind);
  if (&table.dialect != loaded.dialect) Broken("a table target reads a kind in another dialect");
  const auto path = table.naming(port, region);
  if (!path) Broken("no template names the fields of a table that loaded");
  const Places& places = PlacesOf(*path, table.dialect, table.times);
  std::map<std::string, size_t> seen;
  for (const datfile::Field& field : fields) {
    const std::string label = datfile::LabelOf(field.source);
    const size_t nth = seen[label]++;
    const auto named = places.find(label);
    if (named == places.end() || nth >= named->second.size()) continue;
    const Place place = named->second[nth];
    if (place.position != field.position || place.width != field.width) {
      Broken("a line that loaded is not in the field of the template that has its name");
    }
  }
}

// The bytes that an NVRAM load clears whatever the file gives there: the serial number's lines
// but the first byte, and all from the 16-bit line before the checksum's on.
struct ClearedAreas {
  size_t serial_start = SIZE_MAX;
  size_t serial_end = 0;
  size_t sealed_from = SIZE_MAX;

  explicit ClearedAreas(std::span<const datfile::Field> fields) {
    constexpr size_t kChecksumLead = sizeof(uint16_t);
    size_t serial_bytes = 0;
    for (const datfile::Field& field : fields) {
      if (field.Is(datfile::Key::kSerial)) {
        if (serial_start == SIZE_MAX) serial_start = field.End() - 1;
        serial_bytes += field.width / datfile::kBitsInByte;
      }
      if (field.Is(datfile::Key::kChecksum)) sealed_from = field.offset - kChecksumLead;
    }
    if (serial_start != SIZE_MAX) serial_end = serial_start + serial_bytes;
  }

  bool Covers(const datfile::Field& field) const {
    return field.End() > sealed_from || (field.End() > serial_start && field.offset < serial_end);
  }
};

// Holds a region that took `file` to what the loader promises of it.
void CheckLoaded(const DeviceRecord& port, ByteView file, const Loaded& loaded, ByteView region) {
  if (loaded.dialect == nullptr) return;
  const auto signature = region.U32(loaded.signature_at);
  if (!loaded.signatures.empty() && std::find(loaded.signatures.begin(), loaded.signatures.end(),
                                              signature) == loaded.signatures.end()) {
    Broken("a region that took a file does not begin with its signature");
  }
  std::map<std::string, uint32_t> saved;
  if (loaded.saved_through != nullptr) {
    const std::string out = ScratchFolder() + "/saved.dat";
    const auto through = FindFWAreaTemplateDir({kStandInSubsystemVendor, kStandInSubsystemDevice},
                                               loaded.saved_through);
    if (!through || WriteFwAreaBufferToFile(region, *through, out, {}) != 0) {
      Broken("a region that took a file cannot be saved");
    }
    saved = SavedValues(ReadWholeFile(out).bytes.view().Chars(), *loaded.dialect);
  }
  std::vector<datfile::Field> fields;
  std::optional<size_t> checksum_end;
  const size_t end =
      datfile::Walk(file.Chars(), *loaded.dialect, region.size(), [&](datfile::Field& field) {
        if (field.kind != datfile::Kind::kNumber || field.bytes.empty()) return 0;
        if (!loaded.signatures.empty() && field.Is(datfile::Key::kSignature) &&
            field.offset != loaded.signature_at) {
          Broken("a file that defines its part gave a second signature");
        }
        if (loaded.record && checksum_end) Broken("a line follows the checksum of its record");
        if (field.Is(datfile::Key::kChecksum)) {
          if (loaded.checksum && field.offset != *loaded.checksum) {
            Broken("a checksum line out of its place was sealed");
          }
          checksum_end = field.End();
        }
        fields.push_back(field);
        return 0;
      }).end;
  const ClearedAreas cleared(loaded.clears_nvram_areas ? fields : std::vector<datfile::Field>{});
  for (const datfile::Field& field : fields) {
    // Fields that share a byte wait for the next number to be laid, and a text in between or the
    // end of the file moves or drops their bits; the whole bytes are where the file laid them.
    const bool whole = field.position % datfile::kBitsInByte == 0 &&
                       field.width % datfile::kBitsInByte == 0 &&
                       field.position + field.width <= end * datfile::kBitsInByte;
    if (Rewritten(field.key) || !whole) continue;
    const uint32_t value =
        field.width == 32 ? *field.value : *field.value & ((1U << field.width) - 1);
    if (loaded.laid && !cleared.Covers(field) &&
        datfile::GetBits(region, field.position, field.width) != value) {
      Broken("a line's value is not where the file laid it");
    }
    if (loaded.saved_through == nullptr) continue;
    const auto found = saved.find(datfile::LabelOf(field.source));
    if (field.offset >= loaded.named_from && found != saved.end() && found->second != value) {
      Broken("a line's value is not in the field that it names");
    }
  }
  if (loaded.kind != nullptr) CheckNamed(port, fields, loaded, region);
}

// The file through each loader, into the stand-in's region: a file that a loader refuses leaves the
// region as it was, and one that it takes is found in the region as the loader promises.
void LoadTable(ByteView file, std::span<const Loader> loaders) {
  // The templates are the installation's, as a command finds them: a load holds its lines to the
  // template's names, and a save goes through it.
  static const bool installed = (SetDRELPath(), true);
  (void)installed;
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
    if (!outcome.failed) CheckLoaded(port, file, loader.loaded, StandInFlash());
  }
}

// The FC board config builders: of the Kesra chips, of manufacturing, and of the PEP boards.
// The signatures with which a part that its file defines begins.
constexpr uint32_t kPepSignatures[] = {signature::kFennoPepConfig, signature::kZoltPepConfig};
constexpr uint32_t kKesraJumpTableSignature[] = {signature::kKesraJumpTable};
constexpr uint32_t kFennoJumpTableSignature[] = {signature::kFennoJumpTable};
constexpr uint32_t kR7NMagic[] = {kR7NBoardConfigMagic};
constexpr uint32_t kFeatureConfigSignature[] = {signature::kFeatureConfig};
constexpr uint32_t kUserInfoSignature[] = {signature::kUserInfo};
constexpr uint32_t kActiveConfigSignature[] = {signature::kActiveConfig};
constexpr uint32_t kSerdesSignature[] = {signature::kSerdes};

// Each value of the board config is where the file laid it, except on Zolt's PEP table, which
// the loader finishes with the board's own ids. A PEP table begins with its signature and has
// its checksum where the blocks of its generation have it.
constexpr size_t kBlockChecksum = 8;
constexpr Loaded kLaid = {.dialect = &datfile::kBoardConfigDialect};
constexpr Loaded kPepTable = {.dialect = &datfile::kBoardConfigDialect,
                              .signatures = kPepSignatures,
                              .checksum = kBlockChecksum};
constexpr Loader kBoardConfigLoaders[] = {
    {updateKesraBoardConfigBuffer,
     pci::kKtr8031,
     {.dialect = &datfile::kBoardConfigDialect, .kind = "Kesra board config"}},
    {updateFlashLayoutTableBuffer, pci::kKtr8031, kLaid},
    {updatePEPBoardConfigBuffer, pci::kKtr2071, kPepTable},
    {updatePEPBoardConfigBuffer, pci::kKtr2281},
    {GetPEPBoardConfigBufferFromFile, pci::kKtr2281, kPepTable},
};

// The areas that their files define, each with its signature and the place of its checksum.
constexpr size_t kAreaChecksum = 4;
constexpr Loader kJumpTableLoaders[] = {
    {updateFlashJumpTableBuffer,
     pci::kKtr8031,
     {.dialect = &datfile::kJumpTableDialect,
      .signatures = kKesraJumpTableSignature,
      .checksum = kAreaChecksum}},
    {updateFlashJumpTableBuffer,
     pci::kKtr2281,
     {.dialect = &datfile::kJumpTableDialect,
      .signatures = kFennoJumpTableSignature,
      .checksum = kAreaChecksum}},
};

constexpr Loader kHex32Loaders[] = {
    {updateBufferFromHex32File, pci::kKtr8021, {.dialect = &datfile::kHex32Dialect}},
    {updateR7NBoardConfigBuffer,
     pci::kKtr8021,
     {.dialect = &datfile::kHex32Dialect,
      .signatures = kR7NMagic,
      .signature_at = kR7NBoardConfigMagicOffset,
      .kind = "R7N board config"}}};

constexpr Loaded kFeatureConfig = {.dialect = &datfile::kFeatureCfgDialect,
                                   .signatures = kFeatureConfigSignature,
                                   .checksum = kFeatureConfigChecksumOffset};
constexpr Loader kFeatureConfigLoaders[] = {
    {updateFeatureCfgBuffer, pci::kKtr8031, kFeatureConfig},
    {updateFeatureCfgBuffer, pci::kKtr8044, kFeatureConfig},
    {updateFeatureCfgBuffer, pci::kKtr2281, kFeatureConfig},
};

constexpr Loaded kUserInfo = {.dialect = &datfile::kUserInfoDialect,
                              .signatures = kUserInfoSignature,
                              .checksum = kAreaChecksum};
constexpr Loader kUserInfoLoaders[] = {
    {updateUserInfoBuffer, pci::kKtr8031, kUserInfo},
    {updateUserInfoBuffer, pci::kKtr8044, kUserInfo},
};

constexpr Loader kR7NUserInfoLoaders[] = {{updateUserInfoBufferForR7N,
                                           pci::kKtr8021,
                                           {.dialect = &datfile::kR7NUserInfoDialect,
                                            .signatures = kUserInfoSignature,
                                            .checksum = kAreaChecksum}}};

constexpr Loaded kActiveConfig = {
    .dialect = &datfile::kActiveCfgDialect, .signatures = kActiveConfigSignature, .record = true};
constexpr Loader kActiveConfigLoaders[] = {
    {updateActiveCfgBuffer, pci::kKtr8031, kActiveConfig},
    {updateActiveCfgBuffer, pci::kKtr8044, kActiveConfig},
    {updateActiveCfgBufferForR7N, pci::kKtr8021, kActiveConfig},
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
     "updatePEPBoardConfigBuffer GetPEPBoardConfigBufferFromFile SignatureStatus SealLastChecksum"},
    {"jump_table_file", kJumpTableLoaders,
     "MergeFile SignatureStatus updateFlashJumpTableBuffer SealLastChecksum"},
    {"hex32_file", kHex32Loaders, "MergeFile updateBufferFromHex32File updateR7NBoardConfigBuffer"},
    {"feature_config_file", kFeatureConfigLoaders,
     "MergeFile SignatureStatus updateFeatureCfgBuffer SealLastChecksum"},
    {"user_info_file", kUserInfoLoaders, "MergeFile SignatureStatus updateUserInfoBuffer Seal32"},
    {"r7n_user_info_file", kR7NUserInfoLoaders, "MergeFile updateUserInfoBufferForR7N Seal32"},
    {"active_config_file", kActiveConfigLoaders,
     "MergeFile SignatureStatus updateActiveCfgBuffer updateActiveCfgBufferForR7N Seal16"},
};

// Stops the target when a kind of table file of the registry has no loader here that holds its
// lines to their names.
void CheckEveryKind();

template <size_t index>
void LoadDialect(ByteView file) {
  CheckEveryKind();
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
int MergeNvramTemplate(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  return updateRawNvramTemplateBufferFor4GbHBA(port, path, image.Clip(0, zdm::kNvramSize),
                                               {.skip_id_check = true});
}

// The serdes tables name each of their fields, which a save through their template shows. The
// serdes table of the older chips begins with its signature. Every table is held to the names of
// the template that its save goes through.
constexpr char kSerdesKind[] = "Serdes table or FC board config";
constexpr Loaded kSerdesTable = {.dialect = &datfile::kFwAreaDialect,
                                 .signatures = kSerdesSignature,
                                 .saved_through = "serdes_table.dat",
                                 .kind = kSerdesKind};
constexpr size_t kKesraSerdesPart = 2048;
constexpr size_t kFennoSerdesPart = 4608;
constexpr Loaded kKesraBoardConfig = {.dialect = &datfile::kFwAreaDialect,
                                      .saved_through = "serdes_table_kesra.dat",
                                      .named_from = kKesraSerdesPart,
                                      .kind = kSerdesKind};
constexpr Loaded kFennoBoardConfig = {.dialect = &datfile::kFwAreaDialect,
                                      .saved_through = "fbc27xx.dat",
                                      .named_from = kFennoSerdesPart,
                                      .kind = kSerdesKind};
constexpr Loaded kPreload = {.dialect = &datfile::kFwAreaDialect, .kind = "Firmware preload"};
constexpr Loaded kMpiTable = {.dialect = &datfile::kMpiDialect, .kind = "MPI configuration"};
constexpr Loaded kEPort = {.dialect = &datfile::kMpiDialect, .kind = "E-port parameters"};
constexpr Loaded kNvramFile = {
    .dialect = &datfile::kNvramDialect, .kind = "NVRAM file", .clears_nvram_areas = true};
constexpr Loaded kNvramTemplate = {
    .dialect = &datfile::kNvramDialect, .kind = "NVRAM template", .laid = false};

constexpr Loader kTypedLineLoaders[] = {
    {MergePreload, pci::kKtr2532, kPreload},
    {MergeSerdes, pci::kKtr2532, kSerdesTable},
    {MergePreload, pci::kKtr2281, kPreload},
    {MergeFcBoardConfig, pci::kKtr8031, kKesraBoardConfig},
    {MergeFcBoardConfig, pci::kKtr2071, kFennoBoardConfig},
    {updateKesraFCBoardCfgBuffer, pci::kKtr8031, kKesraBoardConfig},
    {updateMpiBuffer, pci::kKtr8001, kMpiTable},
    {MergeKesraEPort, pci::kKtr8031, kEPort},
    {MergeR7NEPort, pci::kKtr8021, kEPort},
    {MergeNvram, pci::kKtr2532, kNvramFile},
    {MergeNvramTemplate, pci::kKtr2532, kNvramTemplate},
};

// Whether one of the loaders takes that kind of table file and checks its lines by name.
bool Feeds(std::span<const Loader> loaders, std::string_view kind) {
  for (const Loader& loader : loaders) {
    if (loader.loaded.kind != nullptr && kind == loader.loaded.kind) return true;
  }
  return false;
}

void CheckEveryKind() {
  static const bool checked = [] {
    for (const NamedTable& table : NamedTables()) {
      bool fed = Feeds(kTypedLineLoaders, table.kind);
      for (const Dialect& dialect : kDialects) fed = fed || Feeds(dialect.loaders, table.kind);
      if (fed) continue;
      static const std::string why =
          std::string("no loader checks the lines of this kind of table file by name: ") +
          table.kind;
      Broken(why.c_str());
    }
    return true;
  }();
  (void)checked;
}

void LoadTypedLines(ByteView file) {
  CheckEveryKind();
  LoadTable(file, kTypedLineLoaders);
}
const Registration kTypedLines(
    {"typed_lines", LoadTypedLines, "empty",
     "MergeFile SignatureStatus SealSection ValidateFirmwareDataFile MergeTable "
     "updateFwAreaBuffer MergeOverAdapterTable updateKesraSerdesTableBuffer "
     "updateKesraFCBoardCfgBuffer updateMpiBuffer FinishMpiTable UpdateKesraEPortParametersBuffer "
     "UpdateR7NEPortParametersBuffer updateNvramBuffer BuildNvramImage "
     "updateRawNvramTemplateBufferFor4GbHBA"});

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
