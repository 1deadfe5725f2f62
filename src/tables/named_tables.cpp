/*
 * Builds a constant array with one row for each kind of table file, made of plain function
 * pointers that take the port as their argument. A caller asks a row whether it serves a port,
 * reads the port's present bytes into a buffer, uses those bytes to find the template that names
 * the fields, and can then lay a file over them. The bytes come first because the serdes row picks
 * its template from them. The functions here mostly adapt the builders and region readers to the
 * shared signatures. They keep no state between calls.
 */
#include "tables/named_tables.h"

#include "adapter/flash_status.h"
#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "inventory/nvram_copies.h"
#include "nvram/builder.h"
#include "nvram/chip_set.h"
#include "nvram/definition_files.h"
#include "nvram/image.h"
#include "nvram/nvram_status.h"
#include "nvram/templates.h"
#include "tables/board/board_config.h"
#include "tables/board/file_update.h"
#include "tables/board_builders.h"
#include "tables/fw_builders.h"
#include "tables/mpi_builders.h"
#include "tables/regions.h"
#include "tables/tables_status.h"
#include "tables/templates.h"
#include "tables/update_steps.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using namespace zdm::region;

// The image is ignored: the definition files are found from the port and its NVRAM ids. Without
// ids there is nothing to search by, so the result is empty.
std::optional<std::string> Definitions(const DeviceRecord& port, ByteView) {
  const std::optional<NvramIds> ids = GetNvramIds(port);
  if (!ids) return std::nullopt;
  return FindNVRAMDir(port, *ids).path;
}

// Keeps just the first NvramSize(port) bytes of the copy, so what follows them never reaches a
// builder. `image` is assigned last and stays as it was when the read or the allocation fails.
int ReadNvram(const DeviceRecord& port, Buffer& image) {
  const std::optional<NvramCopy> copy = CurrentNvramAsRead(port);
  if (!copy) return kNvramReadFailed;
  auto used = Buffer::CopyOf(ByteView(*copy).Clip(0, NvramSize(port)));
  if (!used) return kNoMemory;
  image = std::move(*used);
  return 0;
}

bool HasNvramFiles(const DeviceRecord& port) {
  return IsFibreChannelPort(port) && isAdapterSupported(port);
}

// Narrower than HasNvramFiles: the port must also have a kCrvn templates directory. The path found
// is dropped, as only its existence counts here.
bool HasNvramTemplate(const DeviceRecord& port) {
  std::string path;
  return HasNvramFiles(port) && GetNVRamTemplatesDir(port, path, OemTemplate::kCrvn);
}

// Both builders share a signature, so the chip alone decides which one runs. The call sets
// skip_id_check for either of them.
int BuildFromTemplate(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  const auto apply = kChipsUpTo2Gb.Has(port) ? updateRawNvramTemplateBufferFor2GbHBA
                                             : updateRawNvramTemplateBufferFor4GbHBA;
  return apply(port, path, image, {.skip_id_check = true});
}

// A chip without a preload template gives a null name, which has to be caught before it is passed
// on as a string.
std::optional<std::string> PreloadNaming(const DeviceRecord& port, ByteView) {
  const char* name = FwAreaTemplateName(port.chip_type(), kFirmwarePreload);
  if (name == nullptr) return std::nullopt;
  return FindNamingTemplate(NvramSubsystemIds(port), name);
}

// The template's name depends on the image as well as the port, so `image` must already hold the
// bytes that ReadActive gave.
std::optional<std::string> SerdesNaming(const DeviceRecord& port, ByteView image) {
  return FindNamingTemplate(NvramSubsystemIds(port), SerdesTemplateName(port, image));
}

// The region finder is a template argument, not a captured value, so each instantiation is an
// ordinary function whose address fits the `read` pointer of a row.
template <std::optional<uint32_t> (&active)(const DeviceRecord&)>
int ReadActive(const DeviceRecord& port, Buffer& image) {
  return ReadActiveTable(port, active(port), image);
}

// Looks the active region up anew at each call instead of taking it from an earlier ReadActive.
// Without a region the file is not merged and `image` stays untouched.
template <std::optional<uint32_t> (&active)(const DeviceRecord&)>
int MergeActive(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  const std::optional<uint32_t> region = active(port);
  return region ? MergeTable(port, path, image, *region) : kRegionUnreadable;
}

bool HasPreload(const DeviceRecord& port) {
  return HasTableBuilders(port.chip_type()) &&
         FwAreaTemplateName(port.chip_type(), kFirmwarePreload) != nullptr;
}

bool HasSerdes(const DeviceRecord& port) {
  return HasTableBuilders(port.chip_type()) && HasConfigTables(port.chip_type());
}

// Takes the bytes and drops the template path. ReadMpiTable also looks for the template, so a
// missing one fails this read even though the region itself was readable.
int ReadMpi(const DeviceRecord& port, Buffer& image) {
  MpiTable table;
  if (const int status = ReadMpiTable(port, table)) return status;
  image = std::move(table.image);
  return 0;
}

bool IsEPortChip(const DeviceRecord& port) {
  return IsKesraOrPavonChip(port.chip_type()) || port.chip_type() == kChip8021;
}

// The four sections, one after the other. The R7N takes the first section of a file for its one
// region, so its file gives that four times.
int ReadEPorts(const DeviceRecord& port, Buffer& image) {
  auto all = Buffer::Allocate(kEPortSections * kEPortSectionSize);
  if (!all) return kNoMemory;
  const bool r7n = port.chip_type() == kChip8021;
  for (size_t section = 0; section < kEPortSections; ++section) {
    Buffer one;
    // The dereference relies on EPortRegionOf giving a region for each section number below
    // kEPortSections.
    const uint32_t region = *EPortRegionOf(r7n ? 0 : section);
    if (const int status = ReadTableRegion(port, region, one)) return status;
    // Each section has a fixed slot: section 2 starts at 2 * kEPortSectionSize. The clip keeps a
    // region longer than its slot from running over the next one.
    all->writer().Put(section * kEPortSectionSize, one.view().Clip(0, kEPortSectionSize));
  }
  image = std::move(*all);
  return 0;
}

// `image` is the whole run of sections that ReadEPorts laid out, yet the builder is given the
// region number of section 0 alone.
int MergeEPorts(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  const auto merge = port.chip_type() == kChip8021 ? UpdateR7NEPortParametersBuffer
                                                   : UpdateKesraEPortParametersBuffer;
  return merge(port, path, image, *EPortRegionOf(0));
}

// For templates that are found by name alone: no subsystem ids are passed, so neither the port nor
// its image affects the result.
template <const char* name>
std::optional<std::string> Installed(const DeviceRecord&, ByteView) {
  return FindNamingTemplate(std::nullopt, name);
}

int ReadBoardConfig(const DeviceRecord& port, Buffer& image) {
  return ReadTableRegion(port, kBoardConfig, image);
}

// The initializers follow the member order of NamedTable: kind, dialect, serves, naming, times,
// read, build. Rows are not exclusive. A port with an NVRAM template is served by both NVRAM rows,
// which share their definitions and reader and differ in the builder. Only the E-port row has a
// `times` other than a literal 1, to match the sections that ReadEPorts joins.
const NamedTable kNamedTables[] = {
    {"NVRAM file", datfile::kNvramDialect, HasNvramFiles, Definitions, 1, ReadNvram,
     [](const DeviceRecord& port, const std::string& path, ByteWriter image) {
       return updateNvramBuffer(port, path, image);
     }},
    {"NVRAM template", datfile::kNvramDialect, HasNvramTemplate, Definitions, 1, ReadNvram,
     BuildFromTemplate},
    {"Firmware preload", datfile::kFwAreaDialect, HasPreload, PreloadNaming, 1,
     ReadActive<ActivePreloadRegion>, MergeActive<ActivePreloadRegion>},
    {"Serdes table or FC board config", datfile::kFwAreaDialect, HasSerdes, SerdesNaming, 1,
     ReadActive<ActiveSerdesRegion>, MergeActive<ActiveSerdesRegion>},
    {"MPI configuration", datfile::kMpiDialect,
     [](const DeviceRecord& port) { return port.chip_type() == kChip8001; },
     Installed<kMpiTemplateName>, 1, ReadMpi, updateMpiBuffer},
    {"E-port parameters", datfile::kMpiDialect, IsEPortChip,
     [](const DeviceRecord& port, ByteView) {
       return FindNamingTemplate(std::nullopt, DcbxTemplateName(port.chip_type()));
     },
     kEPortSections, ReadEPorts, MergeEPorts},
    {"R7N board config", datfile::kHex32Dialect,
     [](const DeviceRecord& port) { return kR7NBoards.Has(port); },
     Installed<kR7NBoardConfigTemplate>, 1, ReadBoardConfig, updateR7NBoardConfigBuffer},
    {"Kesra board config", datfile::kBoardConfigDialect,
     [](const DeviceRecord& port) {
       // kChipPavon is accepted by its chip type, in addition to the ports that kKesraBoards
       // lists.
       return kKesraBoards.Has(port) || port.chip_type() == kChipPavon;
     },
     Installed<kKesraBoardConfigTemplate>, 1, ReadBoardConfig, updateKesraBoardConfigBuffer},
};

}  // namespace

// The span points at a constant array of static lifetime, so callers may keep it.
std::span<const NamedTable> NamedTables() { return kNamedTables; }

}  // namespace kavu
