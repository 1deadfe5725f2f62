// The walk that all table builders share. A builder is a set of rules for it, and what it does
// with the image afterwards. A build that fails leaves the image partly merged.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "datfile/walk.h"
#include "frame/bytes.h"
#include "inventory/records.h"
#include "tables/table_layout.h"

namespace kavu {

struct SubsystemIds {
  uint16_t vendor = 0;
  uint16_t device = 0;
};
// The ids in the port's NVRAM, by which files are matched to it and which saved files carry: from a
// copy read in this run, or read afresh when there is none; nothing when that read fails too.
std::optional<SubsystemIds> NvramSubsystemIds(const DeviceRecord& port);

// The values that stand for any board.
enum class Wildcards { kNone, kZero, kAllOnes, kBoth };

// How a subsystem id in a file is held against the port's.
struct IdRule {
  Wildcards wildcards = Wildcards::kNone;
  bool replaced = true;             // a wildcard becomes the port's id
  const char* file = "input file";  // what the trace of a mismatch calls the file
};

// The signatures that may lie at an offset.
struct SignatureRule {
  std::optional<size_t> offset;  // empty for any
  std::vector<uint32_t> accepted;
};

enum class SignatureVerdict {
  kEveryLine,  // a wrong one ends the walk
  kAnyLine,
  kLastLine,
};

struct BuildRules {
  const char* name;  // opens the trace lines
  const datfile::Dialect& dialect;
  const char* not_found = "Template file not found!";
  bool refuses_empty_file = true;

  // An id without a rule is not checked.
  std::optional<IdRule> vendor = {};
  std::optional<IdRule> device = {};
  // A wrong vendor id ends the walk only at the next device id.
  bool defers_vendor_mismatch = false;

  // The first that fits a field's offset counts. A signature that none fits is not checked.
  std::vector<SignatureRule> signatures = {};
  SignatureVerdict verdict = SignatureVerdict::kEveryLine;
  // Each revision of the Glennor chip takes only some major versions.
  bool checks_chip_revision = false;
  // Where the table's parts lie; a file whose lines stray from it is invalid data.
  std::optional<TableLayout> layout = {};
  // The installed template whose lines name the table's fields, and how many times a file gives
  // them. Each line of a file must then be the field that it names there.
  const char* named_by = nullptr;
  size_t named_times = 1;
  // Whether a board's own template comes first, as it does in the saves of the table.
  bool board_names = true;
};

// What a walk found.
struct Build {
  int status = 0;
  size_t end = 0;  // the number of bytes that the file describes
  bool signature_accepted = false;
  bool vendor_mismatch = false;
  // The walk stopped at a line that the dialect refuses, not at a rule: the file is damaged.
  bool damaged_line = false;
  // It stopped at a line that strays from the table's layout or is not the field at its place, and
  // whether the file named the table before then; one that did not is for another table.
  bool misplaced = false;
  bool names_table = false;
  std::vector<size_t> checksums = {};  // the offsets of the checksum fields
  uint32_t last_checksum_value = 0;
  // Whether the last checksum line begins at a byte, and how wide it is.
  bool last_checksum_aligned = false;
  size_t last_checksum_bits = 0;
};

// Lays a data file over `image`. `visit` sees each field that has passed the rules.
Build MergeFile(const DeviceRecord& port, const std::string& path, ByteWriter image,
                const BuildRules& rules, const datfile::Visitor& visit = {});
// The same walk over a template, which stores nothing by itself. A damaged line of the template is
// invalid data, whatever the dialect calls it, since the template is no file for another board.
Build WalkTemplate(const DeviceRecord& port, const std::string& path, size_t image_size,
                   const BuildRules& rules, const datfile::Visitor& visit = {});

// The walk's status if it failed, else 0 or the refusal of a file without a good signature. A file
// whose lines stray from the layout without naming the table is refused as one for another.
int SignatureStatus(const Build& build, const BuildRules& rules);

// A signature that a file spells as four one-byte fields, and so without its key word.
class SpelledSignature {
 public:
  explicit SpelledSignature(size_t offset) : offset_(offset) {}

  void Note(const datfile::Field& field);
  uint32_t value() const { return *ByteView(bytes_).U32(0); }
  // Whether a field began exactly at the offset.
  bool started() const { return started_; }

 private:
  size_t offset_;
  std::array<uint8_t, sizeof(uint32_t)> bytes_{};
  bool started_ = false;
};

// A part of a table that one checksum covers, as long as the table itself says it is.
struct SummedSection {
  size_t start;
  size_t end;
};
// Stores at `field` the checksum that makes the words of `section` sum to zero, and checks that
// they then do, which a field outside the section prevents. Invalid data for a section without a
// valid length, or one that runs past the image. The bytes that a file did not give are the
// region's as read, so a file that gives some fields is sealed over the whole section all the same.
int SealSection(const char* name, ByteWriter image, size_t field, SummedSection section);

// The offset of the last checksum field that a file gave, else `fallback`.
size_t LastChecksumOr(const Build& build, size_t fallback);

// Stores at `field` the checksum that makes the words from `start` to `end` sum to zero; a last
// partial word counts whole. Invalid data when any of that lies outside the image.
int Seal32(ByteWriter image, size_t field, size_t start, size_t end);
int Seal16(ByteWriter image, size_t field, size_t start, size_t end);
// The width of a table's checksum.
enum class ChecksumWord { k16, k32 };
// Seals all that a file described at its last checksum field. Invalid data when it has none, or
// when that line is not a whole word of the seal, which would then land on the next fields.
int SealLastChecksum(ByteWriter image, const Build& build, ChecksumWord word = ChecksumWord::k32);

// The negated sum of the words that begin below `length`, traced by the core logger.
uint32_t Compute32BitsChecksum(ByteView table, size_t length);
// Seals the first `length` / 4 words of a table in the last of them, and returns that word.
uint16_t Compute16BitsChecksum(ByteWriter table, size_t length);

}  // namespace kavu
