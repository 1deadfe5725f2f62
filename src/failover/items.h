// The syntax that all stored items share: `key=value`, each ended by a backslash and a semicolon.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "frame/bytes.h"

namespace kavu {

inline constexpr std::string_view kItemEnd = "\\;";
inline constexpr std::string_view kItemSeparators = " \\;\t\r\n";

// The pieces of `text` between runs of separators, as views into it.
std::vector<std::string_view> SplitItems(std::string_view text,
                                         std::string_view separators = kItemSeparators);

// What follows the first `marker` in an item.
std::optional<std::string_view> ItemPartAfter(std::string_view item, std::string_view marker);

// The decimal number that starts `gap` characters after the first `marker`.
std::optional<uint32_t> ItemNumberAfter(std::string_view item, std::string_view marker,
                                        size_t gap = 0);

// Fills `bytes` from the hex digits after the equals sign. False when there are too few.
bool ReadItemValue(std::string_view item, ByteWriter bytes);

}  // namespace kavu
