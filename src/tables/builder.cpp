#include "tables/builder.h"

#include <algorithm>

#include "datfile/bits.h"
#include "datfile/source.h"
#include "frame/checksum.h"
#include "frame/log.h"
#include "frame/status.h"
#include "nvram/image.h"
#include "tables/tables_status.h"
#include "tables/templates.h"
#include "zdm/nvram.h"

namespace kavu {
namespace {

using datfile::Field;
using datfile::Key;

// The last major version for revision 1 of the Glennor chip, which revision 2 cannot use.
constexpr uint8_t kGlennorA0Major = 3;

bool IsWildcard(uint16_t id, Wildcards wildcards) {
  if (id == 0) return wildcards == Wildcards::kZero || wildcards == Wildcards::kBoth;
  return id == UINT16_MAX && (wildcards == Wildcards::kAllOnes || wildcards == Wildcards::kBoth);
}

// Holds the fields of one file against the rules.
class Checker {
 public:
  Checker(const DeviceRecord& port, SubsystemIds ids, const BuildRules& rules, Build& build)
      : port_(port), rules_(rules), build_(build), ids_(ids) {}

  int Check(Field& field) {
    if (field.kind != datfile::Kind::kNumber) return 0;
    switch (field.key) {
      case Key::kVendorId:
        if (IdFits(field, rules_.vendor, ids_.vendor, "ssvid")) return 0;
        build_.vendor_mismatch = true;
        return rules_.defers_vendor_mismatch ? 0 : kWrongFile;
      case Key::kDeviceId:
        if (!IdFits(field, rules_.device, ids_.device, "ssdid")) return kWrongFile;
        return build_.vendor_mismatch ? kWrongFile : 0;
      case Key::kSignature:
        return CheckSignature(field);
      case Key::kVersionMajor:
        return CheckMajorVersion(field.U8());
      case Key::kChecksum:
        build_.checksums.push_back(field.offset);
        build_.last_checksum_value = field.U32();
        build_.last_checksum_aligned = field.position % datfile::kBitsInByte == 0;
        build_.last_checksum_bits = field.width;
        return 0;
      default:
        return 0;
    }
  }

 private:
  bool IdFits(Field& field, const std::optional<IdRule>& rule, uint16_t own, const char* id) const {
    if (!rule || field.U16() == own) return true;
    if (!IsWildcard(field.U16(), rule->wildcards)) {
      Trace("%s: %s of HBA does not match %s of %s!", rules_.name, id, id, rule->file);
      return false;
    }
    Trace("%s: detected special case.", rules_.name);
    if (rule->replaced) field.ReplaceId(own);
    return true;
  }

  int CheckSignature(const Field& field) {
    const SignatureRule* rule = FindFirst(rules_.signatures, [&](const SignatureRule& candidate) {
      return candidate.offset.value_or(field.offset) == field.offset;
    });
    if (rule == nullptr) return 0;
    const bool good = std::count(rule->accepted.begin(), rule->accepted.end(), field.U32()) > 0;
    if (good || rules_.verdict == SignatureVerdict::kLastLine) build_.signature_accepted = good;
    return good || rules_.verdict != SignatureVerdict::kEveryLine ? 0 : kBadSignature;
  }

  int CheckMajorVersion(uint8_t major) const {
    if (!rules_.checks_chip_revision || port_.chip_type() != kChip8001) return 0;
    const uint16_t revision = GetAdapterChipRevision(port_);
    const bool refused =
        (revision == 1 && major > kGlennorA0Major) || (revision == 2 && major == kGlennorA0Major);
    return refused ? kPreloadWrongRevision : 0;
  }

  const DeviceRecord& port_;
  const BuildRules& rules_;
  Build& build_;
  SubsystemIds ids_;
};

datfile::Source LoadTraced(const std::string& path, const BuildRules& rules) {
  datfile::Source source = datfile::Load(path, rules.dialect);
  if (source.status == 0 && source.bytes.empty() && rules.refuses_empty_file) {
    source.status = kFileCorrupted;
  }
  if (source.status == kCannotOpenFile) Trace("%s: %s", rules.name, rules.not_found);
  if (source.status == kNoMemory) Trace("%s: Unable to allocate memory!", rules.name);
  if (source.status == kFileCorrupted) {
    Trace("%s: dat file %s is corrupted!", rules.name, path.c_str());
  }
  return source;
}

size_t ImageSize(ByteWriter image) { return image.size(); }
size_t ImageSize(size_t size) { return size; }

// `walk` is datfile::Apply with an image, or datfile::Walk with an image's size.
template <typename Walk, typename Image>
Build Run(Walk walk, const DeviceRecord& port, const std::string& path, Image image,
          const BuildRules& rules, const datfile::Visitor& visit) {
  Trace("%s: chip revision %u, file %s", rules.name, GetAdapterChipRevision(port), path.c_str());
  const datfile::Source source = LoadTraced(path, rules);
  if (source.status != 0) return {.status = source.status};

  // Files are matched against ids that this run read, never against those of an unread copy.
  std::optional<SubsystemIds> ids = SubsystemIds{};
  const bool matched = rules.vendor || rules.device;
  if (matched) ids = NvramSubsystemIds(port);
  if (!ids) return {.status = kNvramReadFailed};
  std::optional<datfile::FieldOrder> order;
  if (rules.named_by != nullptr) {
    const std::optional<std::string> names =
        FindNamingTemplate(matched && rules.board_names ? ids : std::nullopt, rules.named_by);
    if (names) order = datfile::LoadFieldOrder(*names, rules.dialect, rules.named_times);
    if (!order) {
      Trace("%s: The template %s that names the fields cannot be read!", rules.name,
            rules.named_by);
      return {.status = kInvalidData};
    }
  }
  Build build;
  Checker checker(port, *ids, rules, build);
  std::optional<BlockCheck> blocks;
  if (rules.layout) blocks.emplace(*rules.layout, ImageSize(image));
  bool by_rule = false;
  const datfile::WalkResult result = walk(
      source.text(), rules.dialect, image,
      [&](Field& field) {
        if (field.key != Key::kNone) {
          Trace("%s: field at 0x%zx is 0x%x", rules.name, field.offset, field.U32());
        }
        int status = checker.Check(field);
        if (status == 0 && blocks && (status = blocks->Check(rules.name, field)) != 0) {
          build.misplaced = true;
        }
        const int verdict = status != 0 ? status : visit ? visit(field) : 0;
        by_rule = verdict != 0;
        return verdict;
      },
      order ? &*order : nullptr);
  build.status = result.status;
  build.misplaced |= result.misnamed && blocks;
  build.damaged_line = result.status != 0 && !by_rule;
  build.names_table = blocks && blocks->named();
  build.end = result.end;
  return build;
}

size_t RoundUp(size_t size, size_t word) { return (size + word - 1) / word * word; }

template <typename Word>
int Seal(ByteWriter image, size_t field, size_t start, size_t end, Word (&sum)(ByteView)) {
  const auto block = image.Slice(start, RoundUp(end - std::min(start, end), sizeof(Word)));
  if (!block || !image.PutNumber(field, sizeof(Word), Endian::kLittle, 0)) return kInvalidData;
  image.PutNumber(field, sizeof(Word), Endian::kLittle, static_cast<Word>(-sum(*block)));
  return 0;
}

}  // namespace

namespace {

// Nothing when either id cannot be read: a table is not matched against a guess.
std::optional<SubsystemIds> IdsIn(const DeviceRecord& port, const NvramCopy& image) {
  const ByteView used(image.data(), NvramSize(port));
  const std::optional<uint32_t> vendor =
      ReadNvramVariable(port, used, zdm::variable::kSubsystemVendorId);
  const std::optional<uint32_t> device =
      ReadNvramVariable(port, used, zdm::variable::kSubsystemDeviceId);
  if (!vendor || !device) return std::nullopt;
  return SubsystemIds{static_cast<uint16_t>(*vendor), static_cast<uint16_t>(*device)};
}

}  // namespace

std::optional<SubsystemIds> NvramSubsystemIds(const DeviceRecord& port) {
  const std::optional<NvramCopy> image = CurrentNvramAsRead(port);
  if (!image) return std::nullopt;
  return IdsIn(port, *image);
}

Build MergeFile(const DeviceRecord& port, const std::string& path, ByteWriter image,
                const BuildRules& rules, const datfile::Visitor& visit) {
  return Run(datfile::Apply, port, path, image, rules, visit);
}

Build WalkTemplate(const DeviceRecord& port, const std::string& path, size_t image_size,
                   const BuildRules& rules, const datfile::Visitor& visit) {
  Build build = Run(datfile::Walk, port, path, image_size, rules, visit);
  if (build.damaged_line) build.status = kInvalidData;
  return build;
}

int SignatureStatus(const Build& build, const BuildRules& rules) {
  const bool other_table = build.misplaced && !build.names_table;
  if (build.status != 0 && !other_table) return build.status;
  if (other_table || !build.signature_accepted) {
    Trace("%s: Incorrect file signature!", rules.name);
    return kBadSignature;
  }
  Trace("%s: return 0", rules.name);
  return 0;
}

void SpelledSignature::Note(const Field& field) {
  if (field.bytes.empty() || field.offset < offset_) return;
  started_ |= field.offset == offset_;
  if (field.kind == datfile::Kind::kNumber) {
    ByteWriter(bytes_).PutU8(field.offset - offset_, field.bytes.back());
  }
}

int SealSection(const char* name, ByteWriter image, size_t field, SummedSection section) {
  const auto [start, end] = section;
  if (end <= start || end % sizeof(uint32_t) != 0 || !image.Slice(start, end - start)) {
    Trace("%s: The table gives no valid length for its part at 0x%zx!", name, start);
    return kInvalidData;
  }
  if (const int status = Seal32(image, field, start, end)) return status;
  if (const uint32_t sum = Sum32(*image.Slice(start, end - start)); sum != 0) {
    Trace("%s: The part at 0x%zx sums to 0x%x!", name, start, sum);
    return kInvalidData;
  }
  return 0;
}

size_t LastChecksumOr(const Build& build, size_t fallback) {
  return build.checksums.empty() ? fallback : build.checksums.back();
}

int Seal32(ByteWriter image, size_t field, size_t start, size_t end) {
  return Seal(image, field, start, end, Sum32);
}

int Seal16(ByteWriter image, size_t field, size_t start, size_t end) {
  return Seal(image, field, start, end, Sum16);
}

int SealLastChecksum(ByteWriter image, const Build& build, ChecksumWord word) {
  if (build.status != 0) return build.status;
  const bool narrow = word == ChecksumWord::k16;
  const size_t bits = (narrow ? sizeof(uint16_t) : sizeof(uint32_t)) * datfile::kBitsInByte;
  if (build.checksums.empty() || !build.last_checksum_aligned || build.last_checksum_bits != bits) {
    return kInvalidData;
  }
  const size_t field = build.checksums.back();
  return narrow ? Seal16(image, field, 0, build.end) : Seal32(image, field, 0, build.end);
}

uint32_t Compute32BitsChecksum(ByteView table, size_t length) {
  const uint32_t checksum = -Sum32(table.Clip(0, RoundUp(length, sizeof(uint32_t))));
  CoreTrace("Compute32BitsChecksum: checksum=0x%X (%d)..\n", checksum, static_cast<int>(checksum));
  return checksum;
}

uint16_t Compute16BitsChecksum(ByteWriter table, size_t length) {
  const size_t end = length / sizeof(uint32_t) * sizeof(uint16_t);
  const size_t field = end - sizeof(uint16_t);
  return Seal16(table, field, 0, end) == 0 ? *table.U16(field) : 0;
}

}  // namespace kavu
