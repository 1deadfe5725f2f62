// Small tools for filling the records and byte strings that the simulated devices hand out.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

// The bytes of a caller's buffer; none for a null pointer.
inline ByteSpan BytesAt(const void* data, size_t size) {
  return {static_cast<const uint8_t*>(data), data ? size : 0};
}

inline ByteSpan BytesOf(std::string_view text) { return BytesAt(text.data(), text.size()); }

// Copies what fits into a caller's buffer, and returns how much that was.
size_t CopyOut(ByteSpan bytes, void* buffer, size_t size);

// Writers that grow `bytes` with zeros as needed.
void Put(Bytes& bytes, size_t offset, ByteSpan data);
void PutLittle(Bytes& bytes, size_t offset, size_t width, uint64_t value);
void PutBig(Bytes& bytes, size_t offset, size_t width, uint64_t value);
void Append(Bytes& bytes, ByteSpan data);

// Readers for which bytes past the end are zero.
uint64_t Little(ByteSpan bytes, size_t offset, size_t width);
uint64_t Big(ByteSpan bytes, size_t offset, size_t width);

// The sum of the little-endian words of `width` bytes.
uint64_t WordSum(ByteSpan bytes, size_t width);
// Sets the word at `offset` so that all words of `width` bytes add up to zero.
void Seal(Bytes& bytes, size_t offset, size_t width);

// `text` cut, or padded with `fill`, to exactly `size` characters.
std::string Padded(std::string_view text, size_t size, char fill = ' ');

// Fills a text field. A text that is as long as the field leaves no terminator, as on real devices.
template <size_t N>
void SetText(std::array<char, N>& field, std::string_view text, char fill = '\0') {
  Padded(text, N, fill).copy(field.data(), N);
}

[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...);
// Two lower-case digits for each byte.
std::string HexText(ByteSpan bytes);

}  // namespace sim
