/*
 * Checks, field by field, that the lines of a table file lie where the layout of the table's parts
 * allows. Check finds the part that a field falls in, has Enter test the first field of a newly
 * reached part, and leaves signatures, checksums and lengths to CheckKeyed. The part reached so
 * far is kept between calls, so fields must be passed in the order of the file. A misplaced field
 * is traced and gives kInvalidData.
 */
#include "tables/part_layout.h"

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

// Finds the last part that starts at or before `offset`, which needs the starts in ascending
// order. With starts 0, 0x40 and 0x80, offset 0x7f gives part 1 and 0x80 gives part 2. An offset
// before the first start also gives part 0.
size_t PartCheck::PartAt(size_t offset) const {
  size_t part = 0;
  while (part + 1 < layout_.parts.size() && layout_.parts[part + 1].start <= offset) ++part;
  return part;
}

size_t PartCheck::EndOf(size_t part) const {
  return part + 1 < layout_.parts.size() ? layout_.parts[part + 1].start : size_;
}

int PartCheck::Check(const char* walk, const Field& field) {
  if (layout_.parts.empty() || field.bytes.empty()) return 0;
  const auto& names = layout_.signatures;
  // Once set, named_ stays set. It is updated before the place is checked, so a known signature
  // counts even when its field is then refused.
  named_ |= field.Is(Key::kSignature) &&
            std::find(names.begin(), names.end(), field.U32()) != names.end();
  const size_t part = PartAt(field.offset);
  // A field may end exactly at the border. In a part from 0x40 to 0x80, four bytes at 0x7c pass,
  // while four at 0x7e end at 0x82 and fail.
  if (field.offset + field.bytes.size() > EndOf(part)) {
    return Misplaced(walk, field, "runs into the next part");
  }
  // begun_ sends the very first field through Enter even if its part number equals current_.
  if (!begun_ || part != current_) {
    if (const int status = Enter(walk, field, part)) return status;
  }
  return CheckKeyed(walk, field);
}

// A part must be entered at its first byte, and so must an earlier part that the file returns to.
// The state changes only after both tests, so a refused field leaves the current part as it was.
int PartCheck::Enter(const char* walk, const Field& field, size_t part) {
  const TablePart& entered = layout_.parts[part];
  if (field.offset != entered.start) {
    return Misplaced(walk, field, "lies in a part that the file has not begun");
  }
  // With spelled_signatures, a number field of whatever key can stand for the signature at the
  // start of a part.
  const bool signature = field.Is(Key::kSignature) ||
                         (layout_.spelled_signatures && field.kind == datfile::Kind::kNumber);
  if (entered.headed && !signature) {
    return Misplaced(walk, field, "begins a part without its signature");
  }
  current_ = part;
  begun_ = true;
  return 0;
}

// Measures against current_, so it must run after Enter has accepted the field's part.
int PartCheck::CheckKeyed(const char* walk, const Field& field) const {
  if (field.kind != datfile::Kind::kNumber) return 0;
  const TablePart& part = layout_.parts[current_];
  const auto at = [&](std::optional<size_t> place) {
    return place && field.offset == part.start + *place;
  };
  switch (field.key) {
    case Key::kSignature: {
      const bool own = part.headed && field.offset == part.start;
      const auto& others = layout_.other_signatures;
      // These places are compared with the offset in the whole image, unlike those of the checksum
      // and length, which count from the start of the part.
      if (own || std::find(others.begin(), others.end(), field.offset) != others.end()) return 0;
      return Misplaced(walk, field, "is a signature out of its place");
    }
    case Key::kChecksum:
      if (!part.checksum || at(part.checksum)) return 0;
      return Misplaced(walk, field, "is a checksum out of its place");
    case Key::kLength: {
      if (!part.length) return 0;
      if (!at(part.length)) return Misplaced(walk, field, "is a length out of its place");
      // The length counts 32-bit words. In a part of 0x40 bytes, 0x10 words just fit and 0x11
      // words, 0x44 bytes, do not. The value is widened before the multiplication so that, with a
      // 64-bit size_t, a huge count cannot wrap round to a small length.
      const size_t length = size_t{field.U32()} * sizeof(uint32_t);
      if (length == 0 || length > EndOf(current_) - part.start) {
        return Misplaced(walk, field, "gives a length of 0 or past its part");
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace kavu
