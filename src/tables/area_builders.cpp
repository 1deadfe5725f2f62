#include "tables/area_builders.h"

#include <algorithm>

#include "datfile/bits.h"
#include "frame/log.h"
#include "frame/status.h"
#include "tables/layouts.h"

namespace kavu {
namespace {

using datfile::Key;

constexpr size_t kUserInfoChecksumOffset = 4;
constexpr size_t kRecordChecksumBits = 16;

// An area that its file defines: one part that begins with its signature, with the checksum that
// is sealed at `checksum`, or at the end of its one record where that is empty.
TableLayout AreaLayout(uint32_t expected, std::optional<size_t> checksum) {
  return {
      .blocks = {{.start = 0, .headed = true, .checksum = checksum, .owns_checksum_place = true}},
      .signatures = {expected}};
}

// A good signature line will do on a chip of the `family`, and none on other chips.
BuildRules AreaRules(const char* name, const datfile::Dialect& dialect, uint32_t expected,
                     bool family, std::optional<size_t> checksum) {
  BuildRules rules = {.name = name,
                      .dialect = dialect,
                      .verdict = SignatureVerdict::kAnyLine,
                      .layout = AreaLayout(expected, checksum)};
  if (family) rules.signatures = {{{}, {expected}}};
  return rules;
}

// With `trusts_first_word`, an area that begins with the signature needs no line that names it.
// The file is one record, which its checksum line ends.
int MergeRecords(const char* name, bool family, bool trusts_first_word, const DeviceRecord& port,
                 const std::string& path, ByteWriter image) {
  const BuildRules rules =
      AreaRules(name, datfile::kActiveCfgDialect, signature::kActiveConfig, family, std::nullopt);
  std::optional<size_t> checksum_end;
  Build build = MergeFile(port, path, image, rules, [&](const datfile::Field& field) {
    if (checksum_end && !field.bytes.empty()) {
      Trace("%s: The line at 0x%zx follows the record's checksum!", name, field.offset);
      return kInvalidData;
    }
    if (field.key == Key::kChecksum) {
      // The seal is the record's last two bytes, which the line must be exactly.
      if (field.position % datfile::kBitsInByte != 0 || field.width != kRecordChecksumBits) {
        Trace("%s: The checksum at 0x%zx is no whole 16-bit field!", name, field.offset);
        return kInvalidData;
      }
      checksum_end = field.End();
    }
    return 0;
  });
  build.signature_accepted |=
      trusts_first_word && image.Clip(0, build.end).U32(0) == signature::kActiveConfig;
  if (const int status = SignatureStatus(build, rules)) return status;
  if (!checksum_end) return kInvalidData;
  return Seal16(image, *checksum_end - sizeof(uint16_t), 0, *checksum_end);
}

}  // namespace

int updateFeatureCfgBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  const ChipType chip = port.chip_type();
  const bool converged = IsKesraOrPavonChip(chip);
  const bool later = chip == kChipFenno || chip == kChipZolt;
  BuildRules rules =
      AreaRules("updateFeatureCfgBuffer", datfile::kFeatureCfgDialect, signature::kFeatureConfig,
                converged || later, kFeatureConfigChecksumOffset);
  if (later) rules.verdict = SignatureVerdict::kLastLine;
  rules.vendor = IdRule{};
  rules.device = IdRule{.wildcards = converged ? Wildcards::kZero : Wildcards::kNone};
  rules.defers_vendor_mismatch = true;

  const Build build = MergeFile(port, path, image, rules);
  if (build.status == 0 && build.vendor_mismatch) return kWrongFile;
  if (const int status = SignatureStatus(build, rules)) return status;
  return SealLastChecksum(image, build);
}

int updateUserInfoBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  const bool converged = IsKesraOrPavonChip(port.chip_type());
  BuildRules rules = AreaRules("updateUserInfoBuffer", datfile::kUserInfoDialect,
                               signature::kUserInfo, converged, kUserInfoChecksumOffset);
  rules.vendor = rules.device =
      IdRule{.wildcards = converged ? Wildcards::kZero : Wildcards::kNone, .replaced = false};

  const Build build = MergeFile(port, path, image, rules);
  if (const int status = SignatureStatus(build, rules)) return status;
  return Seal32(image, kUserInfoChecksumOffset, 0, build.end);
}

int updateUserInfoBufferForR7N(const DeviceRecord& port, const std::string& path,
                               ByteWriter image) {
  const BuildRules rules = AreaRules("updateUserInfoBufferForR7N", datfile::kR7NUserInfoDialect,
                                     signature::kUserInfo, true, kUserInfoChecksumOffset);
  const Build build = MergeFile(port, path, image, rules);
  if (const int status = SignatureStatus(build, rules)) return status;
  const size_t summed = build.end - std::min(build.end, sizeof(uint32_t));
  return Seal32(image, kUserInfoChecksumOffset, 0, summed);
}

int updateActiveCfgBuffer(const DeviceRecord& port, const std::string& path, ByteWriter image) {
  const ChipType chip = port.chip_type();
  return MergeRecords("updateActiveCfgBuffer", IsKesraOrPavonChip(chip), IsKesraChip(chip), port,
                      path, image);
}

int updateActiveCfgBufferForR7N(const DeviceRecord& port, const std::string& path,
                                ByteWriter image) {
  const bool r7n = IsR7NChip(port.chip_type());
  return MergeRecords("updateActiveCfgBufferForR7N", r7n, r7n, port, path, image);
}

}  // namespace kavu
