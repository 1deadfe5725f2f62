#include "tables/table_layout.h"

#include <algorithm>

#include "frame/log.h"
#include "frame/status.h"

namespace kavu {
namespace {

using datfile::Field;
using datfile::Key;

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
  return CheckKeyed(walk, field);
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
  if (field.kind != datfile::Kind::kNumber) return 0;
  const TableBlock& block = layout_.blocks[current_];
  const auto at = [&](std::optional<size_t> place) {
    return place && field.offset == block.start + *place;
  };
  switch (field.key) {
    case Key::kSignature: {
      const bool own = block.headed && field.offset == block.start;
      const auto& others = layout_.other_signatures;
      if (own || std::find(others.begin(), others.end(), field.offset) != others.end()) return 0;
      return Misplaced(walk, field, "is a signature out of its place");
    }
    case Key::kChecksum:
      if (!block.checksum || at(block.checksum)) return 0;
      return Misplaced(walk, field, "is a checksum out of its place");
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
