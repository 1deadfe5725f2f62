// IPv4 addresses in the traditional numbers-and-dots notation.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kavu {

inline constexpr int kInvalidIpAddress = 583;

// The address in network byte order, from one to four decimal, octal or hexadecimal parts.
std::optional<uint32_t> inet_aton1(std::string_view text);
// The same, with kInvalidIpAddress and a trace line for a text that is none.
uint32_t parse_inetaddr(std::string_view text);
// 0 for a text with two dots, or with a digit after its third; else kInvalidIpAddress.
int validate_ip(std::string_view text);

}  // namespace kavu
