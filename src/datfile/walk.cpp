#include "datfile/walk.h"

#include <algorithm>

#include "frame/log.h"
#include "frame/status.h"

namespace kavu::datfile {
namespace {

// Hands out consecutive places in an image.
class Packer {
 public:
  size_t offset() const { return offset_; }

  Field Place(const Line& line) {
    Field field{line};
    field.offset = offset_;
    field.position = offset_ * kBitsInByte + pending_bits_;
    if (line.kind == Kind::kNumber) PackNumber(field);
    if (line.kind == Kind::kText) PackText(field);
    offset_ += field.size;
    return field;
  }

 private:
  void PackNumber(Field& field) {
    const size_t bits = pending_bits_ + field.width;
    const uint64_t packed = uint64_t{*field.value} << pending_bits_ | pending_byte_;
    field.size = bits / kBitsInByte;
    field.bytes.resize((bits + kBitsInByte - 1) / kBitsInByte);
    if (field.bytes.empty()) return;
    ByteWriter(field.bytes).PutNumber(0, field.bytes.size(), Endian::kLittle, packed);
    pending_bits_ = bits % kBitsInByte;
    pending_byte_ = pending_bits_ > 0 ? field.bytes.back() : 0;
  }

  // A text neither uses nor completes the pending byte.
  static void PackText(Field& field) {
    field.size = field.width;
    field.bytes.assign(field.text.begin(), field.text.end());
    field.bytes.resize(field.size);
  }

  size_t offset_ = 0;
  size_t pending_bits_ = 0;
  uint8_t pending_byte_ = 0;
};

bool IsReadable(const Line& line, Notation notation) {
  if (line.malformed) return false;
  if (line.kind == Kind::kText) return line.width <= LongestText(notation);
  return line.kind != Kind::kNumber || line.value.has_value();
}

// A number that ends on a byte boundary merely loses its excess bits.
bool SpillsIntoNextField(const Field& field) {
  return field.kind == Kind::kNumber && field.size < field.bytes.size() &&
         uint64_t{*field.value} >> field.width != 0;
}

}  // namespace

uint32_t Field::U32() const {
  const size_t width = std::min(bytes.size(), sizeof(uint32_t));
  if (width == 0) return 0;
  return static_cast<uint32_t>(*ByteView(bytes).Number(0, width, Endian::kLittle));
}

void Field::ReplaceId(uint16_t id) {
  const ByteWriter writer(bytes);
  writer.Fill(static_cast<uint8_t>(id >> kBitsInByte));
  writer.PutU8(0, static_cast<uint8_t>(id));
}

void Field::StoreIn(ByteWriter image) const { image.Put(offset, ByteView(bytes).Clip(0, size)); }

WalkResult Walk(std::string_view file, const Dialect& dialect, size_t image_size,
                const Visitor& visit, const FieldOrder* order) {
  const int overrun = dialect.notation == Notation::kNvram ? kFileCorrupted : kInvalidData;
  Packer packer;
  size_t index = 0;
  for (size_t number = 1; !file.empty(); ++number) {
    const std::string_view source = TakeLine(file);
    if (LacksValue(source)) {
      Trace("Line %zu of the file has no value!", number);
      return {kInvalidData, packer.offset()};
    }
    const Line line = ParseLine(source, dialect);
    if (IsPassedOver(line, dialect)) continue;
    if (!IsReadable(line, dialect.notation)) return {kInvalidData, packer.offset()};
    if (order != nullptr && !IsFieldAt(*order, index++, line)) {
      Trace("Line %zu of the file is not the field of the table at its place!", number);
      return {.status = kInvalidData, .end = packer.offset(), .misnamed = true};
    }
    if (line.kind == Kind::kUntyped) {
      Trace("UNKNOWN tmpshort=%d", static_cast<int>(line.key));
    }

    Field field = packer.Place(line);
    if (field.kind == Kind::kNumber && field.bytes.empty()) return {kInvalidData, field.offset};
    if (field.offset + field.bytes.size() > image_size) return {overrun, field.offset};
    if (const int status = visit(field)) return {status, field.offset};
  }
  return {.end = packer.offset()};
}

WalkResult Apply(std::string_view file, const Dialect& dialect, ByteWriter image,
                 const Visitor& visit, const FieldOrder* order) {
  return Walk(
      file, dialect, image.size(),
      [&](Field& field) -> int {
        if (dialect.notation == Notation::kTable && SpillsIntoNextField(field)) return kInvalidData;
        if (const int status = visit ? visit(field) : 0) return status;
        if (field.store) field.StoreIn(image);
        return 0;
      },
      order);
}

}  // namespace kavu::datfile
