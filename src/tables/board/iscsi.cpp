#include "tables/board/iscsi.h"

#include <vector>

#include "adapter/flash_regions.h"
#include "adapter/flash_status.h"
#include "adapter/region_restore.h"
#include "frame/console.h"
#include "inventory/board_type.h"
#include "nvram/builder.h"
#include "tables/board/board_status.h"
#include "tables/board/file_update.h"
#include "tables/board/iscsi_images.h"
#include "tables/board_builders.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using namespace zdm::region;

constexpr char kDefaultsLabel[] = "iSCSI Facotry Defaults";

// Whom and what the messages of a command name.
struct Job {
  const DeviceRecord& port;
  std::string model;
  std::string path = {};
};

// The words, and the result, for the status of a step that failed.
using Words = Outcome (*)(const Job& job, int status);

Outcome NoMemory(const Job&, int) { return Failure(kNoMemory, kNoMemoryText); }
Outcome Unreadable(const Job& job, int status) {
  return RegionUnreadable(job.port, job.model, status);
}
Outcome PlainUnreadable(const Job& job, int) { return Unreadable(job, kRegionUnreadable); }
Outcome UnreadableKeepingStatus(const Job& job, int status) {
  return status == kNoMemory ? NoMemory(job, status) : Unreadable(job, status);
}
// The board configuration that the adapter holds fails its own checksum.
Outcome BoardUnsealed(const Job& job, int status) {
  return Failure(status, "Incorrect board config checksum of HBA %u (%s)!", job.port.instance,
                 job.model.c_str());
}
Outcome UnreadableOrNoMemory(const Job& job, int status) {
  return status == kNoMemory ? NoMemory(job, status) : PlainUnreadable(job, status);
}
Outcome BlameFile(const Job& job, int status) {
  if (status == kBadChecksum) return IncorrectChecksum(job.path);
  return *BuilderFailure(job.port, job.path, status);
}
Outcome BlameFileOrItsSize(const Job& job, int status) {
  return status == kWrongFileSize ? IncorrectFileSize(job.path) : BlameFile(job, status);
}
Outcome DefaultsNotWritten(const Job& job, int) {
  return WriteFailed(job.port, kDefaultsLabel, 0, kIscsiDefaultsUpdateFailed);
}
Outcome UnreadableOrNotWritten(const Job& job, int status) {
  if (status == kRegionUnreadable) return Unreadable(job, status);
  return WriteFailed(job.port, kDefaultsLabel, 0, status);
}

// A region, and the words for when it cannot be measured and when its bytes cannot be had.
struct Source {
  uint32_t region;
  size_t least_size;
  Words unmeasured;
  Words unavailable;
};

std::optional<Outcome> Measure(const Job& job, const Source& source, uint32_t& size) {
  if (const int status = GetOptionROMRegionSize(job.port, source.region, size)) {
    return source.unmeasured(job, status);
  }
  if (size < source.least_size) return Unreadable(job, kRegionUnreadable);
  return std::nullopt;
}

std::optional<Outcome> Read(const Job& job, const Source& source, Buffer& image) {
  uint32_t size = 0;
  if (auto failure = Measure(job, source, size)) return failure;
  if (const int status = getHBAOptionROMInfos(job.port, source.region, image)) {
    return source.unavailable(job, status);
  }
  if (image.size() < size) return Unreadable(job, kRegionUnreadable);
  return std::nullopt;
}

// Makes `image` as many zeros as the region has bytes, and `old` what the region holds, for a
// write that fails to give back: what cannot be read is not written.
std::optional<Outcome> Allocate(const Job& job, const Source& source, Buffer& image, Buffer& old) {
  uint32_t size = 0;
  if (auto failure = Measure(job, source, size)) return failure;
  if (const int status = getHBAOptionROMInfos(job.port, source.region, old)) {
    return UnreadableKeepingStatus(job, status);
  }
  if (old.size() < size) return Unreadable(job, kRegionUnreadable);
  auto zeros = Buffer::Allocate(size);
  if (!zeros) return source.unavailable(job, kNoMemory);
  image = std::move(*zeros);
  return std::nullopt;
}

// The regions of an update, as they are to be written and as this run read them.
struct Change {
  Buffer image;
  Buffer old;

  std::optional<Outcome> Allocate(const Job& job, const Source& source) {
    return ::kavu::Allocate(job, source, image, old);
  }
  ByteView before() const { return old.view().Clip(0, image.size()); }
};

// What differs between the generations, in the order of the steps.
struct Generation {
  ChipSet chips;
  bool needs_support;  // in adapters.properties
  const BoardForm& form;
  Words board_unmeasured_for_defaults;
  Words board_unmeasured_for_parameters;
  Words board_unread;
  Words board_unsealed;
  Source defaults;
  const char* trace_end;
  Source control_block;
  bool announces_control_block;
  int control_block_failure;
  WithoutReset defaults_without_reset;
  Source parameters;
  Words bad_parameters_file;
  WithoutReset parameters_without_reset;
};

constexpr Generation kR7N = {
    .chips = kR7NBoards,
    .needs_support = true,
    .form = kR7NBoardForm,
    .board_unmeasured_for_defaults = Unreadable,
    .board_unmeasured_for_parameters = Unreadable,
    .board_unread = UnreadableKeepingStatus,
    .board_unsealed = BoardUnsealed,
    .defaults = {kIscsiFactoryDefaults, kIscsiDefaultsSize, Unreadable, NoMemory},
    .trace_end = ".\n",
    .control_block = {kIscsiDefaultsCopy, kIscsiControlBlockSize, BlameFile, NoMemory},
    .announces_control_block = false,
    .control_block_failure = kIscsiDefaultsUpdateFailed,
    .defaults_without_reset = {},
    .parameters = {kIscsiParameters, kIscsiParametersSize, Unreadable, NoMemory},
    .bad_parameters_file = BlameFileOrItsSize,
    .parameters_without_reset = {},
};

constexpr Generation kKesra = {
    .chips = kKesraBoards | kPavonBoards,
    .needs_support = false,
    .form = kKesraBoardForm,
    .board_unmeasured_for_defaults = PlainUnreadable,
    .board_unmeasured_for_parameters = Unreadable,
    .board_unread = BlameFile,
    .board_unsealed = BlameFile,
    .defaults = {kIscsiFactoryDefaults, kIscsiDefaultsSize, PlainUnreadable, NoMemory},
    .trace_end = "",
    .control_block = {kIscsiDefaultsCopy, kIscsiControlBlockSize, NoMemory, DefaultsNotWritten},
    .announces_control_block = true,
    .control_block_failure = kIscsiControlBlockUpdateFailed,
    .defaults_without_reset = {.result = 0},
    .parameters = {kIscsiParameters, kIscsiParametersSize, BlameFile, NoMemory},
    .bad_parameters_file = BlameFile,
    .parameters_without_reset = {.result = 0},
};

std::optional<Outcome> RefusePort(const DeviceRecord& port, ChipSet chips) {
  if (isVirtualPortHBA(port)) return NotOnVirtualPort(port);
  if (!chips.Has(port)) return NotSupportedOn(port, kModelUnsupported);
  return std::nullopt;
}

// The refusals of an update, and then the board configuration, which must be intact.
std::optional<Outcome> Prepare(const Job& job, const Generation& generation, Words unmeasured,
                               Buffer& board) {
  auto failure = generation.needs_support ? RefuseFileUpdate(job.port, generation.chips, job.path)
                                          : RefusePort(job.port, generation.chips);
  if (!failure && !generation.needs_support) failure = RefuseUnreadableFile(job.path);
  if (failure) return failure;
  const Source source = {kBoardConfig, generation.form.size, unmeasured, generation.board_unread};
  if (auto unread = Read(job, source, board)) return unread;
  if (const int status = ValidateBrdConfigChecksum(generation.form, board)) {
    return generation.board_unsealed(job, status);
  }
  return std::nullopt;
}

// Writes a region by the put-back rule: one that the adapter tore or refused gets its old bytes
// back. `done`, when given, is the write as that rule left it.
Outcome Write(const Job& job, uint32_t region, const Change& change, const char* label, int failure,
              WithoutReset without_reset, CheckedWrite* done = nullptr) {
  CheckedWrite checked;
  return WriteRegion(job.port,
                     {.region = region,
                      .merge = {},
                      .progress = nullptr,
                      .label = label,
                      .write_failure = failure,
                      .without_reset = without_reset},
                     change.image, change.before(), done ? *done : checked);
}

Outcome WriteControlBlock(const Job& job, const Generation& generation, ByteView defaults,
                          Change& control_block, CheckedWrite* done = nullptr) {
  PopulateIFCBfromIscsiFactoryDefaults(defaults, control_block.image.writer());
  if (generation.announces_control_block) {
    PrintProgress("Updating iSCSI Firmware Control Block of HBA", job.port, job.model);
  }
  return Write(job, kIscsiDefaultsCopy, control_block, kDefaultsLabel,
               generation.control_block_failure, generation.defaults_without_reset, done);
}

std::optional<Outcome> BuildDefaults(const Job& job, const Generation& generation,
                                     const BoardImage& board, Change& change) {
  if (auto failure = change.Allocate(job, generation.defaults)) return failure;
  Buffer& defaults = change.image;
  defaults.writer().Fill(UINT8_MAX);
  int status = updateBufferFromHex32File(job.port, job.path, defaults);
  if (!IsIscsiFactoryDefaultsValid(defaults, board, generation.trace_end)) status = kFileCorrupted;
  if (status != 0) return BlameFile(job, status);
  DeriveIqnInfoFromBrdConfig(defaults, board);
  ComputeIscsiFactoryDefaultsChecksum(defaults);
  return std::nullopt;
}

// The firmware takes the factory defaults in through the control block made from them, so the
// control block write is the step that puts new defaults in force: when it fails, the defaults get
// their old bytes back too, and the words say what both regions then hold. A control block that
// was written but could not be read back is most likely in use, and the defaults stay with it.
Outcome UpdateDefaults(const Job& job, const Generation& generation) {
  Buffer board;
  Change defaults, control_block;
  auto failure = Prepare(job, generation, generation.board_unmeasured_for_defaults, board);
  if (!failure) failure = BuildDefaults(job, generation, {generation.form, board}, defaults);
  if (!failure) failure = control_block.Allocate(job, generation.control_block);
  if (failure) return *failure;

  PrintProgress("Updating iSCSI Factory Defaults of HBA", job.port, job.model);
  const Outcome written = Write(job, kIscsiFactoryDefaults, defaults, kDefaultsLabel,
                                kIscsiDefaultsUpdateFailed, {.result = 0});
  if (written.failed) return written;
  if (generation.announces_control_block && !output.bXmlOutPut) Report(written);
  CheckedWrite second;
  const Outcome done = WriteControlBlock(job, generation, defaults.image, control_block, &second);
  if (!done.failed || second.status == kWrittenNotVerified) return done;
  // A control block whose put-back was refused and that kept the new bytes is given the old ones
  // again, with the defaults, the last first.
  std::vector<CheckedWrite> back;
  if (second.new_held) {
    back.push_back(PutWrittenRegionBack(job.port, kIscsiDefaultsCopy, control_block.before(),
                                        control_block.image));
  }
  back.push_back(
      PutWrittenRegionBack(job.port, kIscsiFactoryDefaults, defaults.before(), defaults.image));
  return WithInForce(
      WriteFailed(job.port, kDefaultsLabel, second.status, generation.control_block_failure),
      InForceAfterSeries(second, back));
}

Outcome UpdateParameters(const Job& job, const Generation& generation) {
  Buffer board;
  Change change;
  Buffer& parameters = change.image;
  auto failure = Prepare(job, generation, generation.board_unmeasured_for_parameters, board);
  if (!failure) failure = change.Allocate(job, generation.parameters);
  if (failure) return *failure;
  if (const int status = updateIscsiNvramBuffer(job.port, job.path, parameters)) {
    return generation.bad_parameters_file(job, status);
  }
  DeriveMacIscsiMacAddressesFromBrdConfig(parameters, {generation.form, board});
  ComputeIscsiParametersChecksum(parameters);

  PrintProgress("Updating iSCSI Parameters of HBA", job.port, job.model);
  return Write(job, kIscsiParameters, change, "iSCSI Parameters", kIscsiParametersUpdateFailed,
               generation.parameters_without_reset);
}

Outcome RebuildControlBlock(const Job& job) {
  constexpr Source kDefaults = {kIscsiFactoryDefaults, kIscsiDefaultsSize, PlainUnreadable,
                                UnreadableOrNoMemory};
  constexpr Source kControlBlock = {kIscsiDefaultsCopy, kIscsiControlBlockSize,
                                    UnreadableOrNotWritten, NoMemory};
  Buffer defaults;
  Change control_block;
  if (auto refusal = RefusePort(job.port, kKesraBoards)) return *refusal;
  if (auto failure = Read(job, kDefaults, defaults)) return *failure;
  if (!HasIscsiDefaultsSignature(defaults)) {
    return Failure(kIscsiDefaultsBadSignature,
                   "Invalid iSCSI factory default signature of HBA %u (%s)!", job.port.instance,
                   job.model.c_str());
  }
  if (ValidateIscsiFactoryDefaultsChecksum(defaults) != 0) {
    return Failure(kIscsiDefaultsBadChecksum,
                   "Incorrect iSCSI factory default checksums of HBA %u (%s)!", job.port.instance,
                   job.model.c_str());
  }
  if (auto failure = control_block.Allocate(job, kControlBlock)) return *failure;
  return WriteControlBlock(job, kKesra, defaults, control_block);
}

using Update = Outcome (&)(const Job& job, const Generation& generation);

int RunOnR7N(Update update, const DeviceRecord* port, const std::string& path) {
  if (port == nullptr) return ReportAdapterNotFound();
  return ReportUnlessSilent(update({*port, DisplayModel(*port), path}, kR7N));
}

// These name the model without the PLV suffix.
int RunOnKesra(Update update, const DeviceRecord* port, const std::string& path) {
  return port ? Report(update({*port, port->model(), path}, kKesra)) : ReportAdapterNotFound();
}

}  // namespace

int UpdateAdapterIscsiFactoryDefaultsFromDatFile(const DeviceRecord* port,
                                                 const std::string& path) {
  return RunOnR7N(UpdateDefaults, port, path);
}

int UpdateKesraAdapterIscsiFactoryDefaultsFromDatFile(const DeviceRecord* port,
                                                      const std::string& path) {
  return RunOnKesra(UpdateDefaults, port, path);
}

int UpdateAdapterIscsiParametersFromDatFile(const DeviceRecord* port, const std::string& path) {
  return RunOnR7N(UpdateParameters, port, path);
}

int UpdateKesraAdapterIscsiParametersFromDatFile(const DeviceRecord* port,
                                                 const std::string& path) {
  return RunOnKesra(UpdateParameters, port, path);
}

int PopulateIscsiFwCtrBlkFromIscsiFactoryDefaults(const DeviceRecord* port) {
  return port ? Report(RebuildControlBlock({*port, port->model()})) : ReportAdapterNotFound();
}

}  // namespace kavu
