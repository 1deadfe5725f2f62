#include "frame/ipv4.h"

#include <endian.h>

#include <algorithm>
#include <climits>

#include "frame/log.h"
#include "frame/numbers.h"
#include "frame/text.h"

namespace kavu {
namespace {

constexpr size_t kAddressSize = 4;

// Decimal digits count at face value in every base, so "09" is 9.
std::optional<uint32_t> ParsePart(std::string_view part) {
  const bool hex = SameWord(part.substr(0, 2), "0x");
  const int base = hex ? 16 : part.starts_with('0') ? 8 : 10;
  if (hex) part.remove_prefix(2);
  if (part.empty() || !AllOf(part, hex ? IsHexDigit : IsDigit)) return std::nullopt;
  uint64_t value = 0;
  for (const char digit : part) {
    value = value * base + HexToULong({&digit, 1});
    if (value > UINT32_MAX) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<uint32_t> inet_aton1(std::string_view text) {
  const auto parts =
      SplitFields({text.begin(), std::find_if(text.begin(), text.end(), IsSpace)}, '.');
  if (parts.size() > kAddressSize) return std::nullopt;
  uint64_t address = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    // The last part fills all the bytes that are left.
    const size_t bits = CHAR_BIT * (i + 1 == parts.size() ? kAddressSize - i : 1);
    const auto value = ParsePart(parts[i]);
    if (!value || uint64_t{*value} >> bits != 0) return std::nullopt;
    address = address << bits | *value;
  }
  return htobe32(static_cast<uint32_t>(address));
}

uint32_t parse_inetaddr(std::string_view text) {
  if (const auto address = inet_aton1(text)) return *address;
  Trace("Invalid IP address `%s'.", std::string(text).c_str());
  return kInvalidIpAddress;
}

int validate_ip(std::string_view text) {
  const auto parts = SplitFields(text, '.');
  const bool valid = parts.size() == kAddressSize - 1 ||
                     (parts.size() >= kAddressSize && IsDigit(parts[kAddressSize - 1][0]));
  return valid ? 0 : kInvalidIpAddress;
}

}  // namespace kavu
