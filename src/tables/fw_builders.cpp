#include "tables/fw_builders.h"

#include "frame/log.h"
#include "tables/tables_status.h"
#include "zdm/regions.h"

namespace kavu {
namespace {

using datfile::Field;

constexpr char kPreloadFile[] = "fw preload input file";
constexpr char kSerdesFile[] = "serdes input file";
constexpr size_t kFennoMpiBlockOffset = 256;
constexpr size_t kSerdesHeaderSize = 16;
constexpr size_t kJumpTableChecksumOffset = 4;

// The bytes of a firmware preload table that belong to the individual board.
struct BoardData {
  size_t offset;
  size_t size;
};
constexpr BoardData kGlennorBoardData = {148, 16};
constexpr BoardData kKesraCnaBoardData = {128, 32};
constexpr BoardData kLaterBoardData = {5440, 32};

int Preserve(BoardData data, ByteWriter image, ByteView adapter_table) {
  const auto kept = adapter_table.Slice(data.offset, data.size);
  return kept && image.Put(data.offset, *kept) ? 0 : -1;
}

size_t DwordsAt(ByteView image, size_t offset) {
  return size_t{image.U32(offset).value_or(0)} * sizeof(uint32_t);
}

// Where the preload table's checksum lies: in the last checksum line of the file, or else in the
// table's own place.
size_t PreloadChecksumOffset(ChipType chip, const Build& build) {
  const PreloadLayout* layout = FindPreloadLayout(chip);
  return LastChecksumOr(build, layout != nullptr ? layout->summed.checksum_offset : 0);
}

// Seals the firmware preload table over the length that the built table gives, so a file that gives
// some fields keeps the rest of the adapter's table whole.
int SealPreload(ChipType chip, ByteWriter image, const Build& build) {
  if (build.status != 0) return build.status;
  const PreloadLayout* layout = FindPreloadLayout(chip);
  if (layout == nullptr) return SealLastChecksum(image, build);
  const auto& [checksum, dwords, fixed] = layout->summed;
  const SummedSection table = {0, dwords ? DwordsAt(image, *dwords) : fixed};
  return SealSection("updateFwAreaBuffer", image, PreloadChecksumOffset(chip, build), table);
}

// The signature with which the table of `region` begins on this chip.
std::optional<uint32_t> LeadingSignature(ChipType chip, uint32_t region) {
  if (region == zdm::region::kSerdes) return signature::kSerdes;
  const PreloadLayout* layout = IsPreloadRegion(region) ? FindPreloadLayout(chip) : nullptr;
  return layout != nullptr ? layout->signature : std::nullopt;
}

// The parts of the table of `region`: a firmware preload or serdes table is one part, an FC
// board config a board part and a serdes part. Each begins with its signature.
std::optional<TableLayout> FwAreaTable(ChipType chip, uint32_t region) {
  if (IsFcBoardConfigRegion(region)) {
    const BoardConfigLayout* board = FindBoardConfigLayout(chip);
    if (board == nullptr) return std::nullopt;
    const size_t serdes = board->serdes_offset;
    std::optional<size_t> serdes_length;
    if (board->serdes_dwords_offset) serdes_length = *board->serdes_dwords_offset - serdes;
    TableLayout table = {.blocks = {{.start = 0,
                                     .headed = true,
                                     .checksum = kBoardPartChecksumOffset,
                                     .length = kBoardPartLengthOffset},
                                    {.start = serdes,
                                     .headed = true,
                                     .checksum = board->serdes_checksum_offset - serdes,
                                     .length = serdes_length,
                                     .names = board->serdes_fields}},
                         .spelled_signatures = true,
                         .signatures = {board->header_signature, board->serdes_signature}};
    if (chip == kChipFenno) table.other_signatures.push_back(kFennoMpiBlockOffset);
    if (board->second_signature_offset) {
      table.other_signatures.push_back(*board->second_signature_offset);
    }
    return table;
  }
  if (region == zdm::region::kSerdes) {
    return TableLayout{.blocks = {{.start = 0, .headed = true, .names = &kSerdesTableFields}},
                       .spelled_signatures = true,
                       .signatures = {signature::kSerdes}};
  }
  const PreloadLayout* preload = IsPreloadRegion(region) ? FindPreloadLayout(chip) : nullptr;
  if (preload == nullptr) return std::nullopt;
  const SummedLength& summed = preload->summed;
  TableLayout table = {.blocks = {{.start = 0,
                                   .headed = true,
                                   .checksum = summed.checksum_offset,
                                   .length = summed.dwords_offset}},
                       .spelled_signatures = true};
  if (preload->signature) table.signatures.push_back(*preload->signature);
  return table;
}

// The rules that merging, validating and fitting start from: those for the signature and the
// table's parts.
BuildRules FwAreaRules(const char* name, ChipType chip, uint32_t region) {
  BuildRules rules = {.name = name, .dialect = datfile::kFwAreaDialect};
  rules.layout = FwAreaTable(chip, region);
  rules.named_by = FwAreaTemplateName(chip, region);
  if (IsFcBoardConfigRegion(region)) rules.signatures = BoardConfigParts(chip).SerdesSignatures();
  if (const auto expected = LeadingSignature(chip, region)) rules.signatures = {{{}, {*expected}}};
  if (IsPreloadRegion(region)) {
    rules.verdict = chip <= kChip8001 ? SignatureVerdict::kLastLine : SignatureVerdict::kAnyLine;
  }
  return rules;
}

// A merge that lacks only its checksum.
Build MergeFwArea(const DeviceRecord& port, const std::string& path, ByteWriter image,
                  uint32_t region) {
  const auto expected = LeadingSignature(port.chip_type(), region);
  const bool serdes = region == zdm::region::kSerdes;
  BuildRules rules = FwAreaRules("updateFwAreaBuffer", port.chip_type(), region);
  if (!expected) rules.signatures.clear();
  rules.vendor = IdRule{.wildcards = Wildcards::kBoth};
  if (serdes) rules.device = IdRule{.file = kSerdesFile};
  if (IsPreloadRegion(region)) rules.device = {.wildcards = Wildcards::kBoth, .file = kPreloadFile};
  rules.defers_vendor_mismatch = !rules.device;
  rules.checks_chip_revision = true;

  SpelledSignature spelled(0);
  Build build = MergeFile(port, path, image, rules, [&](const Field& field) {
    spelled.Note(field);
    return 0;
  });
  if (!build.signature_accepted && region != zdm::region::kFirmwarePreloadSecondary &&
      spelled.value() == expected) {
    Trace("updateFwAreaBuffer: Alternate file signature OK");
    build.signature_accepted = true;
  }
  build.status = SignatureStatus(build, rules);
  return build;
}

// What the two FC board config merges differ in.
struct BoardConfigMerge {
  const char* name;
  Wildcards vendor_wildcards;
  bool checks_every_header;
  const char* board_trace;
  const char* serdes_trace;
};

int MergeBoardConfig(const BoardConfigMerge& merge, const DeviceRecord& port,
                     const std::string& path, ByteWriter image) {
  const ChipType chip = port.chip_type();
  BoardConfigParts parts(chip);
  BuildRules rules = {.name = merge.name,
                      .dialect = datfile::kFwAreaDialect,
                      .vendor = IdRule{.wildcards = merge.vendor_wildcards},
                      .device = IdRule{.wildcards = Wildcards::kBoth, .file = kSerdesFile},
                      .signatures = parts.SerdesSignatures(),
                      .checks_chip_revision = true,
                      .layout = FwAreaTable(chip, zdm::region::kFcBoardConfig),
                      .named_by = FwAreaTemplateName(chip, zdm::region::kFcBoardConfig)};
  const BoardConfigLayout* layout = FindBoardConfigLayout(chip);
  if (layout != nullptr && (chip == kChipFenno || merge.checks_every_header)) {
    const auto offset = IsKesraChip(chip) ? std::nullopt : std::optional<size_t>(0);
    rules.signatures.push_back({offset, {layout->header_signature}});
  }
  if (chip == kChipFenno) {
    rules.signatures.push_back({kFennoMpiBlockOffset, {signature::kFennoMpiBlock}});
  }

  const Build build = MergeFile(port, path, image, rules, [&](const Field& field) {
    parts.Note(field);
    return 0;
  });
  if (const int status = parts.Verdict(build, rules, image)) return status;
  Trace("%s: %s", merge.name, merge.board_trace);
  Trace("%s: %s", merge.name, merge.serdes_trace);
  return parts.Seal(image, build);
}

int CheckFileChecksum(uint32_t in_file, uint32_t computed) {
  if (in_file == 0) {
    Trace("ValidateFirmwareDataFile: Input file has check sum value 0!");
    return kBadChecksum;
  }
  if (in_file != computed) {
    Trace("ValidateFirmwareDataFile: Checksum is mismatched!");
    return kPreloadChecksumMismatch;
  }
  return 0;
}

}  // namespace

// Of the serdes tables, the largest names all that the smaller one does.
const char* FwAreaTemplateName(ChipType chip, uint32_t region) {
  if (region == zdm::region::kSerdes) return kLargestSerdesTemplate;
  if (IsFcBoardConfigRegion(region)) {
    const BoardConfigLayout* board = FindBoardConfigLayout(chip);
    return board != nullptr ? board->template_name : nullptr;
  }
  const PreloadLayout* preload = IsPreloadRegion(region) ? FindPreloadLayout(chip) : nullptr;
  return preload != nullptr ? preload->template_name : nullptr;
}

BoardConfigParts::BoardConfigParts(ChipType chip)
    : layout_(FindBoardConfigLayout(chip)), spelled_(layout_ ? layout_->serdes_offset : 0) {}

std::vector<SignatureRule> BoardConfigParts::SerdesSignatures() const {
  if (layout_ == nullptr) return {};
  std::vector<SignatureRule> rules = {{layout_->serdes_offset, {layout_->serdes_signature}}};
  if (layout_->second_signature_offset) {
    rules.push_back({layout_->second_signature_offset, {layout_->serdes_signature}});
  }
  return rules;
}

int BoardConfigParts::Verdict(Build build, const BuildRules& rules, ByteView image) const {
  // A file that stops before the serdes part leaves the adapter's signature there.
  const uint32_t serdes_signature = layout_ == nullptr || spelled_.started()
                                        ? spelled_.value()
                                        : image.U32(layout_->serdes_offset).value_or(0);
  build.signature_accepted |= layout_ == nullptr || serdes_signature == layout_->serdes_signature;
  return SignatureStatus(build, rules);
}

int BoardConfigParts::Seal(ByteWriter image, const Build& build) const {
  if (layout_ == nullptr) return kInvalidData;
  // The walk has held every checksum line to its part's own place.
  const size_t serdes = layout_->serdes_offset;
  const size_t serdes_end =
      layout_->serdes_dwords_offset
          ? serdes + DwordsAt(image, *layout_->serdes_dwords_offset)
          : serdes + kSerdesHeaderSize +
                kSerdesEntrySize * image.U16(layout_->entry_count_offset).value_or(0);
  if (build.status != 0) return build.status;
  if (const int status =
          SealSection("FC board config", image, kBoardPartChecksumOffset, {0, serdes})) {
    return status;
  }
  return SealSection("FC board config", image, layout_->serdes_checksum_offset,
                     {serdes, serdes_end});
}

int updateFwAreaBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image,
                       uint32_t region) {
  const Build build = MergeFwArea(port, path, image, region);
  if (!IsPreloadRegion(region)) return build.status;
  return SealPreload(port.chip_type(), image, build);
}

int MergeOverAdapterTable(const DeviceRecord& port, const std::string& path, ByteWriter image,
                          uint32_t region) {
  if (port.chip_type() != kChip8001 || !IsPreloadRegion(region)) {
    return updateFwAreaBuffer(port, path, image, region);
  }
  const Bytes adapter_table =
      image.Clip(0, kGlennorBoardData.offset + kGlennorBoardData.size).Copy();
  const Build build = MergeFwArea(port, path, image, region);
  if (build.status != 0) return build.status;
  PreserveFirmwarePreloadData(image, adapter_table);
  return SealPreload(port.chip_type(), image, build);
}

int updateKesraSerdesTableBuffer(const DeviceRecord& port, const std::string& path,
                                 ByteWriter image) {
  return MergeBoardConfig({.name = "updateKesraSerdesTableBuffer",
                           .vendor_wildcards = Wildcards::kZero,
                           .checks_every_header = false,
                           .board_trace = "Computing FC board config checksum ...",
                           .serdes_trace = "Computing serdes checksum..."},
                          port, path, image);
}

int updateKesraFCBoardCfgBuffer(const DeviceRecord& port, const std::string& path,
                                ByteWriter image) {
  return MergeBoardConfig({.name = "updateKesraFCBoardCfgBuffer",
                           .vendor_wildcards = Wildcards::kBoth,
                           .checks_every_header = true,
                           .board_trace = "Computing FC board config header checksum ...",
                           .serdes_trace = "Computing FC serdes checksum..."},
                          port, path, image);
}

int updateFlashJumpTableBuffer(const DeviceRecord& port, const std::string& path,
                               ByteWriter image) {
  const ChipType chip = port.chip_type();
  SignatureRule expected;  // on other chips, no signature is right
  if (IsKesraChip(chip)) expected.accepted = {signature::kKesraJumpTable};
  if (chip == kChipFenno || chip == kChipZolt) expected.accepted = {signature::kFennoJumpTable};
  // The file defines the table, which begins with its signature and keeps its checksum next.
  const TableLayout table = {
      .blocks = {{.start = 0,
                  .headed = true,
                  .checksum = kJumpTableChecksumOffset,
                  .owns_checksum_place = true}},
      .signatures = {signature::kKesraJumpTable, signature::kFennoJumpTable}};
  const BuildRules rules = {.name = "updateFlashJumpTableBuffer",
                            .dialect = datfile::kJumpTableDialect,
                            .vendor = IdRule{.wildcards = Wildcards::kZero},
                            .device = IdRule{.wildcards = Wildcards::kBoth, .file = kSerdesFile},
                            .signatures = {expected},
                            .layout = table};
  const Build build = MergeFile(port, path, image, rules);
  if (const int status = SignatureStatus(build, rules)) return status;
  return SealLastChecksum(image, build);
}

int ValidateFirmwareDataFile(const DeviceRecord& port, uint32_t region, const std::string& path,
                             ByteWriter scratch) {
  const bool preload = IsPreloadRegion(region);
  BuildRules rules = FwAreaRules("ValidateFirmwareDataFile", port.chip_type(), region);
  rules.not_found = "File not found!";
  rules.checks_chip_revision = true;
  if (preload) rules.verdict = SignatureVerdict::kLastLine;
  if (preload || IsFcBoardConfigRegion(region) || region == zdm::region::kSerdes) {
    const auto wildcards = region == zdm::region::kSerdes ? Wildcards::kNone : Wildcards::kBoth;
    rules.vendor = rules.device = IdRule{.wildcards = wildcards, .replaced = false};
    rules.device->file = preload ? kPreloadFile : kSerdesFile;
  }

  const Build build = MergeFile(port, path, scratch, rules);
  if (build.status == kFileCorrupted) {
    Trace("ValidateFirmwareDataFile: input file is corrupted ('%s')!", path.c_str());
  }
  if (const int status = SignatureStatus(build, rules)) return status;
  if (!preload) {
    if (build.checksums.empty()) return 0;
    if (const int status = SealLastChecksum(scratch, build)) return status;
    scratch.PutU32(build.checksums.back(), 0);
    return 0;
  }

  // A file without a checksum line leaves the table's own checksum, which must then still fit.
  const size_t field = PreloadChecksumOffset(port.chip_type(), build);
  const uint32_t in_file =
      build.checksums.empty() ? scratch.U32(field).value_or(0) : build.last_checksum_value;
  if (const int status = SealPreload(port.chip_type(), scratch, build)) return status;
  const uint32_t computed = *scratch.U32(field);
  scratch.PutU32(field, 0);
  if (region != zdm::region::kFirmwarePreload) return 0;
  return CheckFileChecksum(in_file, computed);
}

int PopulateFwPreloadTableBufferReadFromFile(const DeviceRecord& port, uint32_t region, size_t size,
                                             const std::string& path, Buffer& image,
                                             ByteView base) {
  if (size == 0) return -1;
  auto scratch = Buffer::Allocate(size);
  if (!scratch) return kNoMemory;
  scratch->writer().Put(0, base.Clip(0, size));
  const int status = ValidateFirmwareDataFile(port, region, path, *scratch);
  if (status == 0) image = std::move(*scratch);
  return status;
}

int ValidateFwAreaBufferForSaveToFileOperation(const DeviceRecord& port,
                                               const std::string& template_path, ByteWriter image,
                                               uint32_t region) {
  BuildRules rules =
      FwAreaRules("ValidateFwAreaBufferForSaveToFileOperation", port.chip_type(), region);
  if (region == zdm::region::kSerdes) rules.verdict = SignatureVerdict::kAnyLine;
  const Build build =
      WalkTemplate(port, template_path, image.size(), rules, [&](const Field& field) {
        if (field.kind == datfile::Kind::kText) field.StoreIn(image);
        return 0;
      });
  return SignatureStatus(build, rules);
}

int PreserveFirmwarePreloadData(ByteWriter image, ByteView adapter_table) {
  return Preserve(kGlennorBoardData, image, adapter_table);
}

int PreserveKesraFirmwarePreloadData(ChipType chip, ByteWriter image, ByteView adapter_table) {
  if (FindBoardConfigLayout(chip) == nullptr) return 0;
  return Preserve(chip == kChip8031 ? kKesraCnaBoardData : kLaterBoardData, image, adapter_table);
}

}  // namespace kavu
