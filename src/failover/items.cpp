/*
 * Cuts stored option text into items and reads decimal numbers and hex bytes out of them. The
 * pieces are views, so the text must outlive them and stay unchanged while they are in use.
 */
#include "failover/items.h"

#include <charconv>

#include "frame/numbers.h"

namespace kavu {

std::vector<std::string_view> SplitItems(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> items;
  for (size_t start = text.find_first_not_of(separators); start != text.npos;) {
    // At the last item `end` may be npos: substr clamps the length, and the next search from npos
    // ends the loop.
    const size_t end = text.find_first_of(separators, start);
    items.push_back(text.substr(start, end - start));
    start = text.find_first_not_of(separators, end);
  }
  return items;
}

std::optional<std::string_view> ItemPartAfter(std::string_view item, std::string_view marker) {
  const size_t position = item.find(marker);
  if (position == item.npos) return std::nullopt;
  return item.substr(position + marker.size());
}

std::optional<uint32_t> ItemNumberAfter(std::string_view item, std::string_view marker,
                                        size_t gap) {
  const auto rest = ItemPartAfter(item, marker);
  if (!rest || rest->size() < gap) return std::nullopt;
  uint32_t number = 0;
  // Reading stops at the first other character, so "3-key5" gives 3; no digit, or a value beyond
  // 32 bits, gives nothing.
  if (std::from_chars(rest->begin() + gap, rest->end(), number).ec != std::errc()) {
    return std::nullopt;
  }
  return number;
}

bool ReadItemValue(std::string_view item, ByteWriter bytes) {
  const auto value = ItemPartAfter(item, "=");
  if (!value || value->size() < PlainHexLength(bytes.size())) return false;
  const char* pair = value->data();
  for (uint8_t& byte : bytes) {
    const char* const end = pair + kHexDigitsPerByte;
    // Both characters must be hex digits: "5x" stops after one and fails, with the earlier bytes
    // already written.
    if (std::from_chars(pair, end, byte, 16).ptr != end) return false;
    pair = end;
  }
  return true;
}

}  // namespace kavu
