// Lays the fields of a typed definition file one after another, from byte 0 of an image. Numbers
// are packed least significant bit first, so that narrow fields share a byte.
#pragma once

#include <functional>
#include <string_view>

#include "datfile/bits.h"
#include "datfile/line.h"
#include "datfile/names.h"
#include "frame/bytes.h"

namespace kavu::datfile {

// A line with its place in the image.
struct Field : Line {
  size_t offset = 0;    // of its first byte
  size_t position = 0;  // of its first bit, for GetBits and PutBits
  // The bytes that it touches. The first includes the bits left pending by earlier numbers. A text
  // of the wrong length gives zeros, and an untyped line nothing.
  Bytes bytes = {};
  // How many of `bytes` are complete. A partly filled last byte is left to the next number.
  size_t size = 0;
  // Cleared by a visitor of Apply to keep what the image holds.
  bool store = true;

  size_t End() const { return offset + size; }
  // The first bytes as a little-endian number. Those that the field lacks are zero.
  uint8_t U8() const { return static_cast<uint8_t>(U32()); }
  uint16_t U16() const { return static_cast<uint16_t>(U32()); }
  uint32_t U32() const;
  // Puts a subsystem id in place of the value: its low byte, then its high byte for all the rest.
  void ReplaceId(uint16_t id);
  // Writes the complete bytes at `offset`.
  void StoreIn(ByteWriter image) const;
};

// Sees every line but the comments, in order. A result other than 0 ends the walk and is its
// status.
using Visitor = std::function<int(Field&)>;

struct WalkResult {
  int status = 0;
  size_t end = 0;  // the number of complete bytes described so far
  // It stopped at a line that is not the field that the layout has at its place.
  bool misnamed = false;
};

// Shows each field to `visit` and changes no image. A line without a value, and a number without a
// value or without a width, are invalid data. So is a field that ends past `image_size`, except
// that an NVRAM file is then corrupt. With an `order`, each line must be the field at its place in
// it, by name and type, or the file is invalid data: a line renamed, moved, given twice or left
// out before the last. A file may end early.
WalkResult Walk(std::string_view file, const Dialect& dialect, size_t image_size,
                const Visitor& visit, const FieldOrder* order = nullptr);

// The same walk, which stores each field once `visit` has seen, and perhaps changed, it. Other
// bytes stay as they are. In a table, a value that would spill into the next field is invalid data.
WalkResult Apply(std::string_view file, const Dialect& dialect, ByteWriter image,
                 const Visitor& visit = {}, const FieldOrder* order = nullptr);

}  // namespace kavu::datfile
