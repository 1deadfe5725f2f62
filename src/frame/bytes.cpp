#include "frame/bytes.h"

#include <algorithm>
#include <climits>

namespace kavu {
namespace {

// How far byte `index` of a number `width` bytes wide is shifted within its value.
size_t Shift(size_t index, size_t width, Endian order) {
  return CHAR_BIT * (order == Endian::kLittle ? index : width - 1 - index);
}

template <typename T>
std::optional<T> Read(ByteView view, size_t offset, Endian order) {
  const auto value = view.Number(offset, sizeof(T), order);
  if (!value) return std::nullopt;
  return static_cast<T>(*value);
}

}  // namespace

ByteView ByteView::OfText(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::optional<uint64_t> ByteView::Number(size_t offset, size_t width, Endian order) const {
  if (width > sizeof(uint64_t) || !Has(offset, width)) return std::nullopt;
  uint64_t value = 0;
  for (size_t i = 0; i < width; ++i) value |= uint64_t{data_[offset + i]} << Shift(i, width, order);
  return value;
}

std::optional<uint8_t> ByteView::U8(size_t offset) const {
  return Read<uint8_t>(*this, offset, Endian::kLittle);
}

std::optional<uint16_t> ByteView::U16(size_t offset) const {
  return Read<uint16_t>(*this, offset, Endian::kLittle);
}

std::optional<uint32_t> ByteView::U32(size_t offset) const {
  return Read<uint32_t>(*this, offset, Endian::kLittle);
}

std::optional<uint64_t> ByteView::U64(size_t offset) const {
  return Read<uint64_t>(*this, offset, Endian::kLittle);
}

std::optional<uint16_t> ByteView::Be16(size_t offset) const {
  return Read<uint16_t>(*this, offset, Endian::kBig);
}

std::optional<uint32_t> ByteView::Be32(size_t offset) const {
  return Read<uint32_t>(*this, offset, Endian::kBig);
}

std::optional<uint64_t> ByteView::Be64(size_t offset) const {
  return Read<uint64_t>(*this, offset, Endian::kBig);
}

std::optional<ByteView> ByteView::Slice(size_t offset, size_t count) const {
  if (!Has(offset, count)) return std::nullopt;
  return Clip(offset, count);
}

ByteView ByteView::Clip(size_t offset, size_t count) const {
  offset = std::min(offset, size_);
  return {data_ + offset, std::min(count, size_ - offset)};
}

std::string ByteView::Text(size_t offset, size_t width) const {
  const std::string_view field = Clip(offset, width).Chars();
  return std::string(field.substr(0, field.find('\0')));
}

std::string_view ByteView::Chars() const { return {reinterpret_cast<const char*>(data_), size_}; }

bool ByteView::Matches(size_t offset, std::string_view signature) const {
  return Clip(offset).Chars().starts_with(signature);
}

bool ByteView::IsAll(uint8_t value) const {
  return Chars().find_first_not_of(static_cast<char>(value)) == std::string_view::npos;
}

Bytes ByteView::Copy() const { return {begin(), end()}; }

bool ByteWriter::PutNumber(size_t offset, size_t width, Endian order, uint64_t value) const {
  if (width > sizeof(uint64_t) || !Has(offset, width)) return false;
  for (size_t i = 0; i < width; ++i) {
    data()[offset + i] = static_cast<uint8_t>(value >> Shift(i, width, order));
  }
  return true;
}

bool ByteWriter::PutU8(size_t offset, uint8_t value) const {
  return PutNumber(offset, sizeof value, Endian::kLittle, value);
}

bool ByteWriter::PutU16(size_t offset, uint16_t value) const {
  return PutNumber(offset, sizeof value, Endian::kLittle, value);
}

bool ByteWriter::PutU32(size_t offset, uint32_t value) const {
  return PutNumber(offset, sizeof value, Endian::kLittle, value);
}

bool ByteWriter::PutU64(size_t offset, uint64_t value) const {
  return PutNumber(offset, sizeof value, Endian::kLittle, value);
}

bool ByteWriter::PutBe16(size_t offset, uint16_t value) const {
  return PutNumber(offset, sizeof value, Endian::kBig, value);
}

bool ByteWriter::PutBe32(size_t offset, uint32_t value) const {
  return PutNumber(offset, sizeof value, Endian::kBig, value);
}

bool ByteWriter::PutBe64(size_t offset, uint64_t value) const {
  return PutNumber(offset, sizeof value, Endian::kBig, value);
}

bool ByteWriter::Put(size_t offset, ByteView source) const {
  if (!Has(offset, source.size())) return false;
  if (!source.empty()) std::memmove(data() + offset, source.data(), source.size());
  return true;
}

bool ByteWriter::PutText(size_t offset, size_t width, std::string_view text,
                         uint8_t padding) const {
  if (!Has(offset, width)) return false;
  Clip(offset, width).Fill(padding);
  return Put(offset, OfText(text.substr(0, width)));
}

void ByteWriter::Fill(uint8_t value) const { std::fill(begin(), end(), value); }

std::optional<ByteWriter> ByteWriter::Slice(size_t offset, size_t count) const {
  if (!Has(offset, count)) return std::nullopt;
  return Clip(offset, count);
}

ByteWriter ByteWriter::Clip(size_t offset, size_t count) const {
  offset = std::min(offset, size());
  return {data() + offset, std::min(count, size() - offset)};
}

}  // namespace kavu
