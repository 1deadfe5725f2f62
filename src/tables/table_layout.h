// Where a table's blocks lie, and the check that holds a file's lines to it. A file describes one
// field after another from byte 0, so a line too many or too few in one block shifts every later
// line; the check refuses such a file before anything is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datfile/walk.h"

namespace kavu {

// A field that a layout names, from the start of its block or of its entry.
struct NamedField {
  size_t offset;
  size_t bits;
  std::string_view name;
};

// The fields of a block whose layout fixes each of them: a header, then entries that repeat, each
// named "Entry N" before its field's name. The block's count field says how many entries it has.
struct FieldNames {
  std::span<const NamedField> header;
  size_t entries_start;
  size_t entry_size;
  std::span<const NamedField> entry;
  size_t count_offset;
  // The rooms that a table's templates give its entries, the smallest first: a count of entries
  // takes the first that holds it, so a file saved through a template loads back.
  std::span<const size_t> rooms;
};

// A block of a table. It reaches to the start of the next block, the last to the end of the image.
struct TableBlock {
  size_t start;
  bool headed = false;                  // it begins with its signature
  std::optional<size_t> checksum = {};  // where its checksum lies, from its start
  std::optional<size_t> length = {};    // where it gives its own length in dwords, from its start
  const FieldNames* names = nullptr;    // each line then names the field at its place
  // No line but its checksum may cover the checksum's place, which a file that defines its part
  // would otherwise see sealed over a field that it gave.
  bool owns_checksum_place = false;
};

struct TableLayout {
  std::vector<TableBlock> blocks;  // in order, the first at 0
  // Other places where a signature line may stand, such as that of a record within a block.
  std::vector<size_t> other_signatures = {};
  // A block's signature may be spelled as one-byte fields without a key word.
  bool spelled_signatures = false;
  // The signatures that name this table. A file whose lines stray from the layout and that names
  // none of them is a file for another table.
  std::vector<uint32_t> signatures = {};
};

// Follows a walk over a table. Each line must lie in the block that the file is in: the next block
// is entered at its first byte, and a headed one with its signature. A signature, checksum or
// length line stands where the layout puts it, and a length is neither 0 nor longer than its block.
// In a block whose fields are named, each line carries the name and the width of the field at its
// place, so a line left out or given twice is refused at the next.
class BlockCheck {
 public:
  BlockCheck(const TableLayout& layout, size_t image_size) : layout_(layout), size_(image_size) {}

  // 0, or invalid data with a trace in the name of `walk`.
  int Check(const char* walk, const datfile::Field& field);
  // Whether a signature line so far named this table.
  bool named() const { return named_; }

 private:
  size_t BlockAt(size_t offset) const;
  size_t EndOf(size_t block) const;
  int Enter(const char* walk, const datfile::Field& field, size_t block);
  int CheckKeyed(const char* walk, const datfile::Field& field) const;
  int CheckName(const char* walk, const datfile::Field& field);
  // The width and the name of the field at `offset` of a named block; empty where it has none.
  struct Expected {
    size_t bits;
    std::string name;
  };
  std::optional<Expected> FieldAt(const FieldNames& names, size_t offset) const;

  const TableLayout& layout_;
  size_t size_;
  size_t current_ = 0;
  bool begun_ = false;
  bool named_ = false;
  std::optional<size_t> entries_ = {};  // as the block's count field gave it
};

}  // namespace kavu
