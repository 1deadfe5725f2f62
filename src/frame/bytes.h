// Access to bytes that came from outside: files, flash, fabric and chip replies.
// Nothing here reads or writes past the end, whatever offset it is given.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kavu {

// Bytes whose size the library chose itself. For a size from outside, see Buffer.
using Bytes = std::vector<uint8_t>;

enum class Endian { kLittle, kBig };

// Anything that keeps bytes in a row: an array, a vector, a span, a Buffer.
template <typename T>
concept ByteRange = requires(const T& range) {
  std::span<const uint8_t>(range);
};

// A read-only window on bytes that somebody else owns.
class ByteView {
 public:
  static constexpr size_t kToEnd = SIZE_MAX;

  constexpr ByteView() = default;
  constexpr ByteView(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  template <ByteRange T>
  constexpr ByteView(const T& range) : ByteView(std::data(range), std::size(range)) {}

  static ByteView OfText(std::string_view text);
  // The bytes of a record that is shared with the host or the device API.
  template <typename Record>
  static ByteView OfRecord(const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return {reinterpret_cast<const uint8_t*>(&record), sizeof record};
  }

  constexpr const uint8_t* data() const { return data_; }
  constexpr size_t size() const { return size_; }
  constexpr bool empty() const { return size_ == 0; }
  constexpr const uint8_t* begin() const { return data_; }
  constexpr const uint8_t* end() const { return data_ + size_; }

  // Whether `count` bytes lie at `offset`.
  constexpr bool Has(size_t offset, size_t count) const {
    return offset <= size_ && count <= size_ - offset;
  }

  // Little-endian numbers, as adapters store them. Each is empty past the end.
  std::optional<uint8_t> U8(size_t offset) const;
  std::optional<uint16_t> U16(size_t offset) const;
  std::optional<uint32_t> U32(size_t offset) const;
  std::optional<uint64_t> U64(size_t offset) const;
  // Big-endian numbers, as the fabric and SCSI send them.
  std::optional<uint16_t> Be16(size_t offset) const;
  std::optional<uint32_t> Be32(size_t offset) const;
  std::optional<uint64_t> Be64(size_t offset) const;
  // A number of `width` bytes, 1 to 8.
  std::optional<uint64_t> Number(size_t offset, size_t width, Endian order) const;

  // Exactly `count` bytes at `offset`, or nothing.
  std::optional<ByteView> Slice(size_t offset, size_t count) const;
  // As many of the `count` bytes at `offset` as there are.
  ByteView Clip(size_t offset, size_t count = kToEnd) const;

  // A copy of the N bytes at `offset`, such as a WWN.
  template <size_t N>
  std::optional<std::array<uint8_t, N>> Array(size_t offset) const {
    if (!Has(offset, N)) return std::nullopt;
    std::array<uint8_t, N> copy;
    std::memcpy(copy.data(), data_ + offset, N);
    return copy;
  }

  // The text in a field of `width` bytes: up to its terminator, or all of it when it has none.
  std::string Text(size_t offset = 0, size_t width = kToEnd) const;
  // All the bytes as characters, terminators included.
  std::string_view Chars() const;
  // Whether the characters of `signature` lie at `offset`.
  bool Matches(size_t offset, std::string_view signature) const;
  // Whether every byte is `value`, as in erased flash. True of an empty view.
  bool IsAll(uint8_t value) const;
  Bytes Copy() const;

  friend bool operator==(ByteView left, ByteView right) { return left.Chars() == right.Chars(); }

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// A window through which bytes are changed. A write that does not fit changes nothing and
// returns false.
class ByteWriter : public ByteView {
 public:
  constexpr ByteWriter() = default;
  constexpr ByteWriter(uint8_t* data, size_t size) : ByteView(data, size) {}
  template <typename T>
  requires std::is_constructible_v<std::span<uint8_t>, T&> constexpr ByteWriter(T& range)
      : ByteView(std::data(range), std::size(range)) {}

  template <typename Record>
  static ByteWriter OfRecord(Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    return {reinterpret_cast<uint8_t*>(&record), sizeof record};
  }

  constexpr uint8_t* data() const { return const_cast<uint8_t*>(ByteView::data()); }
  constexpr uint8_t* begin() const { return data(); }
  constexpr uint8_t* end() const { return data() + size(); }

  bool PutU8(size_t offset, uint8_t value) const;
  bool PutU16(size_t offset, uint16_t value) const;
  bool PutU32(size_t offset, uint32_t value) const;
  bool PutU64(size_t offset, uint64_t value) const;
  bool PutBe16(size_t offset, uint16_t value) const;
  bool PutBe32(size_t offset, uint32_t value) const;
  bool PutBe64(size_t offset, uint64_t value) const;
  // The low `width` bytes of `value`, 1 to 8.
  bool PutNumber(size_t offset, size_t width, Endian order, uint64_t value) const;
  // The source may overlap this window.
  bool Put(size_t offset, ByteView source) const;
  // Fills a field of `width` bytes with `text`, cut to fit and padded with `padding`.
  bool PutText(size_t offset, size_t width, std::string_view text, uint8_t padding = 0) const;
  void Fill(uint8_t value) const;

  std::optional<ByteWriter> Slice(size_t offset, size_t count) const;
  ByteWriter Clip(size_t offset, size_t count = kToEnd) const;
};

// The text in a fixed-width field of a device record, which need not be terminated.
template <typename Char, size_t N>
std::string FieldText(const Char (&field)[N]) {
  static_assert(sizeof(Char) == 1);
  return ByteView::OfRecord(field).Text();
}

// Stores `text` in a fixed-width field, cut to fit and always terminated.
template <typename Char, size_t N>
void SetFieldText(Char (&field)[N], std::string_view text) {
  static_assert(sizeof(Char) == 1);
  ByteWriter::OfRecord(field).PutText(0, N, text.substr(0, N - 1));
}

}  // namespace kavu
