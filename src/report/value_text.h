// How reports spell values that many of them show.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "frame/bytes.h"
#include "zdm/device.h"

namespace kavu {

// A row of a table that names codes.
struct CodeText {
  uint32_t code;
  const char* text;
};
const char* TextOf(std::span<const CodeText> table, uint32_t code, const char* otherwise);

inline const char* EnabledText(bool on) { return on ? "Enabled" : "Disabled"; }
inline const char* YesNoText(bool yes) { return yes ? "Yes" : "No"; }

// "8.07.00" of the first three bytes, and "3.62" of the first two.
std::string VersionTriple(ByteView version);
std::string VersionPair(ByteView version);
// Whether a boot code version has at least three parts, as those of FCode do.
bool isFcodeVersion(std::string_view version);

// "16 Gbps" or "Auto" for a port's speed code. "Unknown" for any other code, and above the
// `fastest` that a report knows.
const char* DataRateText(uint32_t speed, uint32_t fastest = zdm::kSpeed256G);

// The codes of the PCI Express link capabilities and link status registers.
const char* GetPCIWidthString(uint16_t code);
const char* GetPCISpeedString(uint16_t code);

}  // namespace kavu
