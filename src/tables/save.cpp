/*
 * Writes a port's preload, serdes or board config, and MPI tables to data files through the
 * templates that name their fields. The commands go through RunSave, which turns away a missing or
 * virtual port and reports the Outcome of the save. Beneath them, functions returning a status
 * read the region, choose a template, validate the bytes and write the file. The template path is
 * handed back up so that a failure can name the template, and the success messages take their
 * version numbers from shared records that the save fills in. A separate path makes a data file
 * from a binary dump.
 */
#include "tables/save.h"

#include "adapter/flash_regions.h"
#include "datfile/source.h"
#include "frame/console.h"
#include "frame/status.h"
#include "inventory/adapter_list.h"
#include "inventory/board_type.h"
#include "nvram/messages.h"
#include "report/region_read.h"
#include "tables/fw_builders.h"
#include "tables/messages.h"
#include "tables/mpi_builders.h"
#include "tables/regions.h"
#include "tables/tables_status.h"
#include "tables/templates.h"
#include "tables/versions.h"
#include "zdm/regions.h"
#include "zdm/status.h"

namespace kavu {
namespace {

// Where the serdes table lies in the flash: in the second half of a sector.
constexpr uint32_t kGlennorSerdesSector = 0x360000;
constexpr uint32_t kSerdesSector = 0x140000;

constexpr char kSavingPreload[] = "Saving current FW preload table of HBA";

// Null for a chip that has none.
const char* PreloadTemplateName(const DeviceRecord& port) {
  // Has to come before the layout lookup, which goes by the chip type alone and cannot tell
  // revision 1 from the others.
  if (port.chip_type() == kChip8001 && GetAdapterChipRevision(port) == 1) {
    return "glennor_fwarea_a0.dat";
  }
  const PreloadLayout* layout = FindPreloadLayout(port.chip_type());
  return layout != nullptr ? layout->template_name : nullptr;
}

// The common end of the preload and serdes saves. The subsystem ids serve twice, to find the
// template and as an argument of the file writer, so an unreadable NVRAM stops the save before
// anything is written.
int FitAndSave(const DeviceRecord& port, const char* template_name, uint32_t region,
               ByteWriter image, const char* action, const std::string& path,
               std::string* template_used) {
  const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
  if (!ids) return kNvramReadFailed;
  const auto template_path = FindFWAreaTemplateDir(*ids, template_name);
  if (!template_path) return kTemplateMissing;
  // Set before the validation, because a caller that gets kInvalidData from it names this template
  // in its message.
  if (template_used) *template_used = *template_path;
  // The validation gets the image as a ByteWriter, and the same bytes are then written out, so a
  // change it makes would end up in the file.
  const int status =
      ValidateFwAreaBufferForSaveToFileOperation(port, *template_path, image, region);
  if (status != 0) return status;
  // Printed after the validation, so a refused table shows no progress line.
  PrintSaving(action, port, path);
  return WriteFwAreaBufferToFile(image, *template_path, path, *ids);
}

// Reads by flash offset, without a region number. A chip with a board config layout uses the
// offset and size given there, and fails when the layout has no offset. A chip without one uses a
// fixed sector that depends on whether it is kChip8001.
int ReadSerdesFromRawFlash(const DeviceRecord& port, Buffer& image) {
  const BoardConfigLayout* layout = FindBoardConfigLayout(port.chip_type());
  const uint32_t sector = port.chip_type() == kChip8001 ? kGlennorSerdesSector : kSerdesSector;
  const std::optional<uint32_t> offset = layout ? layout->flash_offset : sector;
  if (!offset) return kRegionUnreadable;
  // Without a layout the read starts at the sector, so the first kSerdesTableSize bytes have to be
  // dropped. For the default sector, twice that size is read from 0x140000 and the second half is
  // kept.
  const size_t skipped = layout ? 0 : kSerdesTableSize;
  Bytes area(skipped + (layout ? layout->nominal_size : kSerdesTableSize));
  if (const zdm::Status status =
          ZDGetOptionRomOffset(port.handle, 0, area.data(), area.size(), *offset)) {
    // The flash status appears in the trace alone. Callers get kRegionUnreadable, whatever the
    // cause.
    Trace("SaveSerdesParametersToDatFile: Flash read failed (%s)", ZDGetErrorString(status));
    return kRegionUnreadable;
  }
  auto table = Buffer::CopyOf(ByteView(area).Clip(skipped));
  if (!table) return kNoMemory;
  image = std::move(*table);
  return 0;
}

int ReadSerdesTable(const DeviceRecord& port, uint32_t region, Buffer& image) {
  uint32_t size = 0;
  // Only a failed size query leads to the raw flash. When the region has a size but its data
  // cannot be read, the save fails instead of trying the other way.
  if (GetOptionROMRegionSize(port, region, size) == 0) {
    return GetOptionROMRegionData(port, region, image) == 0 ? 0 : kRegionUnreadable;
  }
  Trace("SaveSerdesParametersToDatFile : Unable to get current serdes settings of HBA instance %d!",
        static_cast<int>(port.instance));
  return ReadSerdesFromRawFlash(port, image);
}

// The data that is wrong is the template's, not that of the file being saved.
Outcome TemplateDamaged(const std::string& template_path) {
  return Failure(kInvalidData, "Selected file has invalid data (%s)!", template_path.c_str());
}

Outcome SavePreload(const DeviceRecord& port, const std::string& path) {
  std::string template_path;
  const int status = SaveFwAreaDataToFile(port, path, &template_path);
  if (status == kNoMemory) return Failure(status, kNoMemoryText);
  // template_path was filled by FitAndSave before its validation, so the message can name the
  // template.
  if (status == kInvalidData) return TemplateDamaged(template_path);
  if (status != 0) {
    return Failure(status, "Unable to save firmware preload settings of HBA %u to %s!",
                   port.instance, path.c_str());
  }
  // The record is dereferenced unchecked because SaveFwAreaDataToFile retrieves the version for
  // the file side just before it returns 0.
  const auto [major, minor, sub] = GetFwPreloadVersion()->file;
  return Success(0, "Firmware preload table %d.%02d.%02d of HBA %u saved successfully.", major,
                 minor, sub, port.instance);
}

// Finds the active region itself, since SaveSerdesParametersToDatFile saves whichever region it is
// told to. The statuses with a message of their own are sorted out first, and the rest are split
// into file failures and a general text.
Outcome SaveSerdes(const DeviceRecord& port, const std::string& path) {
  const std::optional<uint32_t> active = ActiveSerdesRegion(port);
  if (!active) return ActiveRegionsUnreadable(kRegionUnreadable);
  const uint32_t region = *active;
  Trace("SaveAdapterSerdesRegionToFile: Saving data of region 0x%x to file %s", region,
        path.c_str());
  std::string template_path;
  const int status = SaveSerdesParametersToDatFile(port, region, path, &template_path);
  if (status == kInvalidData) return TemplateDamaged(template_path);
  switch (status) {
    case 0:
      return Success(0, "Current FC board config table of HBA %u has been saved to file %s.",
                     port.instance, path.c_str());
    case kAdapterUnsupported:
      return NoSuchTableOn(port, status);
    case kWrongFile:
      return Failure(status, "HBA ssdid (Instance %u - %s) does not match with the template used!",
                     port.instance, DisplayModel(port).c_str());
    case kTableSaveUnsupported:
      return Failure(status, "Flash save option is unsupported with this HBA %u (%s)!",
                     port.instance, DisplayModel(port).c_str());
    default:
      // kBadSignature is kept out of the file failures and gets the general message below.
      if (IsFileFailure(status) && status != kBadSignature) {
        return FileFailure(port, path, status, kFcBoardConfigFile);
      }
      return Failure(status, "Failed to save FC board config table of HBA %u (%s)!", port.instance,
                     path.c_str());
  }
}

Outcome SaveMpi(const DeviceRecord& port, const std::string& path) {
  if (!isGlennorHBA(port)) {
    return Failure(kAdapterUnsupported, "Option is unsupported with HBA %u (%s)!", port.instance,
                   DisplayModel(port).c_str());
  }
  std::string template_path;
  const int status = SaveMpiDataToFile(port, path, &template_path);
  // An empty path means that the failure came before a template was found, so no template can be
  // blamed and the status goes on to the tests below.
  if (status == kInvalidData && !template_path.empty()) return TemplateDamaged(template_path);
  if (status == 0) {
    // SaveMpiDataToFile retrieves the version for the adapter side on its way to a result of 0, so
    // the record is there to read.
    const auto [major, minor, sub] = GetMpiCfgVersion()->adapter;
    return Success(0, "Mpi Configuration %d.%02d.%02d of HBA %u saved successfully.", major, minor,
                   sub, port.instance);
  }
  if (IsFileFailure(status)) return FileFailure(port, path, status, kMpiConfigFile);
  if (status == kAdapterUnsupported) return NoSuchTableOn(port, status);
  if (status == kTemplateMissing) {
    return Failure(status, "Unable to find Mpi config template file for HBA %u (%s)!",
                   port.instance, DisplayModel(port).c_str());
  }
  return MpiSaveFailed(port, path, status);
}

// Takes the save as a function that returns an Outcome, so that the checks for a missing and a
// virtual port stand in one place. The null test must come first, since the next line dereferences
// the port.
int RunSave(Outcome (&save)(const DeviceRecord&, const std::string&), const DeviceRecord* port,
            const std::string& path) {
  if (port == nullptr) return ReportNoAdapters();
  return Report(isVirtualPortHBA(*port) ? VirtualPortIgnored(*port) : save(*port, path));
}

// The size says how many bytes from the start of a dump are used, and the template says how they
// are named.
struct DumpKind {
  size_t size;
  const char* template_name;
};

// A serdes dump's template depends on the version that was read last.
std::optional<DumpKind> FindDumpKind(const DeviceRecord& port, uint32_t region) {
  // The layouts of kChip2532, kChip2031 and kChip8001 are dereferenced here without a test, so
  // their rows must stay in the layout tables.
  const ChipType chip = port.chip_type();
  const PreloadLayout& oldest = *FindPreloadLayout(kChip2532);
  const SerdesVersionRecord* serdes = GetSerdesVersion();
  if (region == zdm::region::kSerdes) {
    // The entry count of the version record picks the template. Without a record, the preload
    // template of kChip2532 is used.
    return DumpKind{kSerdesTableSize,
                    serdes ? SerdesTableTemplateName(serdes->entries) : oldest.template_name};
  }
  if (region == zdm::region::kFcBoardConfig) {
    const BoardConfigLayout& kesra = *FindBoardConfigLayout(kChip2031);
    return DumpKind{kesra.nominal_size, serdes ? kesra.template_name : oldest.template_name};
  }
  if (region != zdm::region::kFirmwarePreload) return std::nullopt;
  if (chip == kChip2532) return DumpKind{oldest.nominal_size, oldest.template_name};
  // The preload size of kChip8001 also serves the Kesra chips and kChipFenno further down, though
  // those take the template of kChip2031.
  const size_t largest = FindPreloadLayout(kChip8001)->nominal_size;
  if (chip == kChip8001) return DumpKind{largest, PreloadTemplateName(port)};
  if (!IsKesraChip(chip) && chip != kChipFenno) return std::nullopt;
  return DumpKind{largest, FindPreloadLayout(kChip2031)->template_name};
}

}  // namespace

int SaveAdapterFirmwareTableToFile(const DeviceRecord* port, const std::string& path) {
  return RunSave(SavePreload, port, path);
}

int SaveFwAreaDataToFile(const DeviceRecord& port, const std::string& path,
                         std::string* template_used) {
  if (!isAdapterSupported(port)) return kAdapterUnsupported;
  const char* const template_name = PreloadTemplateName(port);
  if (template_name == nullptr) return kModelUnsupported;

  const std::optional<uint32_t> region = ActivePreloadRegion(port);
  Buffer image;
  // An empty region makes ReadActiveTable return kRegionUnreadable, so past this test `*region`
  // can be used.
  if (const int status = ReadActiveTable(port, region, image)) {
    Trace("SaveFwAreaDataToFile: Unable to get current firmware area of HBA instance %d!",
          static_cast<int>(port.instance));
    return status;
  }
  const int status =
      FitAndSave(port, template_name, *region, image, kSavingPreload, path, template_used);
  // Taken from the image once the file is written. SavePreload prints this version, so it must be
  // recorded before the return.
  if (status == 0) RetrieveFwPreloadVersion(port, image, VersionSide::kFile);
  return status;
}

int SaveAdapterSerdesRegionToFile(const DeviceRecord* port, const std::string& path) {
  return RunSave(SaveSerdes, port, path);
}

// The region must be read before the template is chosen, because SerdesTemplateName looks at the
// bytes as well as the port. The support tests come first and spare an unsuitable chip the flash
// read.
int SaveSerdesParametersToDatFile(const DeviceRecord& port, uint32_t region,
                                  const std::string& path, std::string* template_used) {
  if (!isAdapterSupported(port)) return kAdapterUnsupported;
  if (!HasConfigTables(port.chip_type())) return kTableSaveUnsupported;
  Buffer image;
  if (const int status = ReadSerdesTable(port, region, image)) return status;
  return FitAndSave(port, SerdesTemplateName(port, image), region, image,
                    "Saving current FC board config of HBA", path, template_used);
}

int SaveAdapterMpiCfgToDatFile(const DeviceRecord* port, const std::string& path) {
  return RunSave(SaveMpi, port, path);
}

int SaveMpiDataToFile(const DeviceRecord& port, const std::string& path,
                      std::string* template_used) {
  MpiTable table;
  if (const int status = ReadMpiTable(port, table)) return status;
  // Handed out before the validation. SaveMpi tells a damaged template from an earlier failure by
  // whether this path is empty.
  if (template_used) *template_used = table.template_path;
  // Recorded from the bytes as they were read, so the version record changes even when a later
  // step fails.
  RetrieveMpiCfgFileVersion(table.image, VersionSide::kAdapter);
  const int status =
      ValidateMpiBufferForSaveToFileOperation(port, table.template_path, table.image);
  if (status != 0) return status;
  PrintSaving("Saving current MPI config table of HBA", port, path);
  // Needed for the file's contents, not for finding the template, which ReadMpiTable has already
  // done by chip type. A failure here comes after the progress line but before the file is
  // written.
  const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
  if (!ids) return kNvramReadFailed;
  return WriteMpiBufferToFile(table.image, table.template_path, path, *ids);
}

int SaveDbgFwAreaDataToFile(const DeviceRecord& port, uint32_t region, const std::string& dump_path,
                            const std::string& path) {
  // The kind is settled first, so a region or chip that has none gives kModelUnsupported before
  // the dump is opened.
  const auto kind = FindDumpKind(port, region);
  if (!kind) return kModelUnsupported;
  if (!isAdapterSupported(port)) return kAdapterUnsupported;
  const datfile::Source dump = datfile::LoadImage(dump_path);
  if (dump.status != 0) return dump.status;
  // A longer dump is accepted and cut to its first kind->size bytes. For a size of 0x200, a dump
  // of 0x300 bytes gives its first 0x200, and one of 0x1ff gives kWrongFileSize.
  const auto image = dump.bytes.view().Slice(0, kind->size);
  if (!image) return kWrongFileSize;

  // The ids come from the NVRAM of the port, not from the dump, so the port must be readable even
  // though the table comes from a file.
  const std::optional<SubsystemIds> ids = NvramSubsystemIds(port);
  if (!ids) return kNvramReadFailed;
  const auto template_path = FindFWAreaTemplateDir(*ids, kind->template_name);
  if (!template_path) return kTemplateMissing;
  PrintSaving(kSavingPreload, port, path);
  return WriteFwAreaBufferToFile(*image, *template_path, path, *ids);
}

}  // namespace kavu
