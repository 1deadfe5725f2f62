#include "tables/table_layout.h"

#include <algorithm>

#include "datfile/bits.h"
#include "frame/format.h"
#include "frame/log.h"
#include "frame/status.h"

namespace kavu {
namespace {

using datfile::Field;
using datfile::Key;

constexpr size_t kWordBits = 32;

// Whether a line is a field of `bits` that begins at a byte.
bool Whole(const Field& field, size_t bits) {
  return field.position % datfile::kBitsInByte == 0 && field.width == bits;
}

int Misplaced(const char* walk, const Field& field, const char* why) {
  Trace("%s: The line at 0x%zx %s!", walk, field.offset, why);
  return kInvalidData;
}

}  // namespace

size_t BlockCheck::BlockAt(size_t offset) const {
  size_t block = 0;
  while (block + 1 < layout_.blocks.size() && layout_.blocks[block + 1].start <= offset) ++block;
  return block;
}

size_t BlockCheck::EndOf(size_t block) const {
  return block + 1 < layout_.blocks.size() ? layout_.blocks[block + 1].start : size_;
}

int BlockCheck::Check(const char* walk, const Field& field) {
  if (layout_.blocks.empty() || field.bytes.empty()) return 0;
  const auto& names = layout_.signatures;
  named_ |= field.Is(Key::kSignature) &&
            std::find(names.begin(), names.end(), field.U32()) != names.end();
  const size_t block = BlockAt(field.offset);
  if (field.offset + field.bytes.size() > EndOf(block)) {
    return Misplaced(walk, field, "runs into the next block");
  }
  if (!begun_ || block != current_) {
    if (const int status = Enter(walk, field, block)) return status;
  }
  if (const int status = CheckKeyed(walk, field)) return status;
  return CheckName(walk, field);
}

std::optional<BlockCheck::Expected> BlockCheck::FieldAt(const FieldNames& names,
                                                        size_t offset) const {
  const auto find = [](std::span<const NamedField> fields, size_t at) -> const NamedField* {
    for (const NamedField& field : fields) {
      if (field.offset == at) return &field;
    }
    return nullptr;
  };
  if (offset < names.entries_start) {
    const NamedField* field = find(names.header, offset);
    if (field == nullptr) return std::nullopt;
    return Expected{field->bits, std::string(field->name)};
  }
  const size_t entry = (offset - names.entries_start) / names.entry_size;
  const NamedField* field = find(names.entry, (offset - names.entries_start) % names.entry_size);
  if (field == nullptr || !entries_) return std::nullopt;
  size_t room = *entries_;
  for (const size_t given : names.rooms) {
    if (given >= room) {
      room = given;
      break;
    }
  }
  if (entry >= room) return std::nullopt;
  return Expected{field->bits, Format("Entry %zu %.*s", entry, static_cast<int>(field->name.size()),
                                      field->name.data())};
}

int BlockCheck::CheckName(const char* walk, const Field& field) {
  const TableBlock& block = layout_.blocks[current_];
  if (block.names == nullptr) return 0;
  const FieldNames& names = *block.names;
  const size_t offset = field.offset - block.start;
  const std::optional<Expected> expected =
      field.position % datfile::kBitsInByte == 0 ? FieldAt(names, offset) : std::nullopt;
  if (!expected || field.kind != datfile::Kind::kNumber || field.width != expected->bits) {
    return Misplaced(walk, field, "names no field of the table at its place");
  }
  if (datfile::LabelOf(field.source) != datfile::LabelOf(expected->name)) {
    Trace("%s: The line at 0x%zx is not the field there, %s!", walk, field.offset,
          expected->name.c_str());
    return kInvalidData;
  }
  if (offset == names.count_offset) entries_ = field.U16();
  return 0;
}

int BlockCheck::Enter(const char* walk, const Field& field, size_t block) {
  const TableBlock& entered = layout_.blocks[block];
  if (field.offset != entered.start) {
    return Misplaced(walk, field, "lies in a block that the file has not begun");
  }
  const bool signature = field.Is(Key::kSignature) ||
                         (layout_.spelled_signatures && field.kind == datfile::Kind::kNumber);
  if (entered.headed && !signature) {
    return Misplaced(walk, field, "begins a block without its signature");
  }
  current_ = block;
  begun_ = true;
  return 0;
}

int BlockCheck::CheckKeyed(const char* walk, const Field& field) const {
  const TableBlock& block = layout_.blocks[current_];
  if (block.owns_checksum_place && block.checksum && !field.Is(Key::kChecksum)) {
    const size_t place = block.start + *block.checksum;
    if (field.offset < place + kWordBits / datfile::kBitsInByte &&
        place < field.offset + field.bytes.size()) {
      return Misplaced(walk, field, "lies on the place of the checksum");
    }
  }
  if (field.kind != datfile::Kind::kNumber) return 0;
  const auto at = [&](std::optional<size_t> place) {
    return place && field.offset == block.start + *place;
  };
  switch (field.key) {
    case Key::kSignature: {
      const bool own = block.headed && field.offset == block.start;
      const auto& others = layout_.other_signatures;
      if (!own && std::find(others.begin(), others.end(), field.offset) == others.end()) {
        return Misplaced(walk, field, "is a signature out of its place");
      }
      // A narrower line would leave bytes of the signature to the next fields.
      return Whole(field, kWordBits) ? 0 : Misplaced(walk, field, "is a signature that is no word");
    }
    case Key::kChecksum:
      if (!block.checksum) return 0;
      if (!at(block.checksum)) return Misplaced(walk, field, "is a checksum out of its place");
      // The seal is a whole word, which a narrower line would share with the next fields.
      return Whole(field, kWordBits)
                 ? 0
                 : Misplaced(walk, field, "is a checksum of another width than its seal");
    case Key::kLength: {
      if (!block.length) return 0;
      if (!at(block.length)) return Misplaced(walk, field, "is a length out of its place");
      const size_t length = size_t{field.U32()} * sizeof(uint32_t);
      if (length == 0 || length > EndOf(current_) - block.start) {
        return Misplaced(walk, field, "gives a length of 0 or past its block");
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace kavu
