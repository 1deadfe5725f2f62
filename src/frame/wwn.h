// Fibre Channel names and addresses, most significant byte first, and how they are printed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "frame/bytes.h"

namespace kavu {

using Wwn = std::array<uint8_t, 8>;
using PortId = std::array<uint8_t, 3>;

enum class HexCase { kLower, kUpper };

// Two hex digits for each byte, with `separator` between them.
std::string HexText(ByteView bytes, std::string_view separator = "",
                    HexCase letters = HexCase::kLower);

// "21:00:00:24:ff:01:02:03", for a WWN, a port id or a MAC address.
inline std::string ColonHex(ByteView bytes) { return HexText(bytes, ":"); }

}  // namespace kavu
